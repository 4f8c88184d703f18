#include "MemoLines.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

const QChar kBlockBreak = QChar::ParagraphSeparator;
const QChar kInLineBreak = QChar::LineSeparator;

// Records are added and removed by the program, not typed: they do not go to
// the undo history, so an undo in the list never takes records away (and a
// burst of records does not keep a second copy of itself there).
class NoUndo {
public:
    explicit NoUndo(QTextDocument& document) : document_(document), enabled_(document.isUndoRedoEnabled())
    {
        document_.setUndoRedoEnabled(false);
    }
    ~NoUndo() { document_.setUndoRedoEnabled(enabled_); }

private:
    QTextDocument& document_;
    bool enabled_;
};

bool EndsWithLineBreak(const QTextDocument& document)
{
    return document.lastBlock().length() == 1;  // only the block's own end
}

}  // namespace

int MemoLineCount(const QPlainTextEdit& memo)
{
    const QTextDocument& document = *memo.document();
    return document.blockCount() - (EndsWithLineBreak(document) ? 1 : 0);
}

QStringList MemoLines(const QPlainTextEdit& memo)
{
    QString text = memo.document()->toRawText();
    if (text.isEmpty())
        return {};
    if (text.endsWith(kBlockBreak))
        text.chop(1);
    text.replace(kInLineBreak, QLatin1Char('\n'));
    return text.split(kBlockBreak);
}

void AppendMemoLines(QPlainTextEdit& memo, const QStringList& lines)
{
    if (lines.isEmpty())
        return;
    QTextDocument& document = *memo.document();
    QString text;
    if (!EndsWithLineBreak(document))
        text.append(kBlockBreak);
    for (const QString& line : lines) {
        QString inLine = line;
        inLine.replace(QLatin1Char('\n'), kInLineBreak);
        text.append(inLine);
        text.append(kBlockBreak);
    }
    QScrollBar& scrollBar = *memo.verticalScrollBar();
    const bool atEnd = scrollBar.value() == scrollBar.maximum();
    const NoUndo noUndo(document);
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    if (atEnd)
        scrollBar.setValue(scrollBar.maximum());
}

// Only the first lines.size() blocks are read: the list may hold far more
// lines than were saved.
bool MemoStartsWith(const QPlainTextEdit& memo, const QStringList& lines)
{
    if (MemoLineCount(memo) < lines.size())
        return false;
    QTextBlock block = memo.document()->begin();
    for (const QString& line : lines) {
        QString text = block.text();
        text.replace(kInLineBreak, QLatin1Char('\n'));
        if (text != line)
            return false;
        block = block.next();
    }
    return true;
}

bool RemoveLeadingMemoLines(QPlainTextEdit& memo, const QStringList& lines)
{
    if (!MemoStartsWith(memo, lines))
        return false;
    QTextDocument& document = *memo.document();
    const NoUndo noUndo(document);
    QTextCursor cursor(&document);
    if (lines.size() >= document.blockCount()) {
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    } else {
        cursor.setPosition(document.findBlockByNumber(lines.size()).position(), QTextCursor::KeepAnchor);
    }
    cursor.removeSelectedText();
    return true;
}
