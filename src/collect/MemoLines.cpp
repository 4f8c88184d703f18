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

// A paragraph separator that came in a record would split it in two blocks.
QString Shown(const QString& line)
{
    QString inLine = line;
    inLine.replace(QLatin1Char('\n'), kInLineBreak);
    inLine.replace(kBlockBreak, kInLineBreak);
    return inLine;
}

QString Unshown(const QString& blockText)
{
    QString line = blockText;
    line.replace(kInLineBreak, QLatin1Char('\n'));
    return line;
}

// The bytes a block's line came as, and the text it was shown with: an edit
// of the line leaves the bytes behind, since they no longer are what it shows.
class ReceivedBytes : public QTextBlockUserData {
public:
    ReceivedBytes(QByteArray bytes, QString shown) : bytes(std::move(bytes)), shown(std::move(shown)) {}
    const QByteArray bytes;
    const QString shown;
};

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

QList<ListLine> MemoListLines(const QPlainTextEdit& memo)
{
    QList<ListLine> lines;
    const int count = MemoLineCount(memo);
    lines.reserve(count);
    QTextBlock block = memo.document()->begin();
    for (int i = 0; i < count; ++i, block = block.next()) {
        const QString shown = block.text();
        ListLine line{Unshown(shown), std::nullopt};
        const auto* received = static_cast<const ReceivedBytes*>(block.userData());
        if (received && received->shown == shown)
            line.received = received->bytes;
        lines.append(std::move(line));
    }
    return lines;
}

void AppendReceivedLines(QPlainTextEdit& memo, const QList<ListLine>& lines)
{
    if (lines.isEmpty())
        return;
    QTextDocument& document = *memo.document();
    const int firstNew = MemoLineCount(memo);
    QString text;
    if (!EndsWithLineBreak(document))
        text.append(kBlockBreak);
    for (const ListLine& line : lines) {
        text.append(Shown(line.text));
        text.append(kBlockBreak);
    }
    QScrollBar& scrollBar = *memo.verticalScrollBar();
    const bool atEnd = scrollBar.value() == scrollBar.maximum();
    const NoUndo noUndo(document);
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    QTextBlock block = document.findBlockByNumber(firstNew);
    for (const ListLine& line : lines) {
        if (line.received)
            block.setUserData(new ReceivedBytes(*line.received, block.text()));
        block = block.next();
    }
    if (atEnd)
        scrollBar.setValue(scrollBar.maximum());
}

void AppendMemoLines(QPlainTextEdit& memo, const QStringList& lines)
{
    QList<ListLine> typed;
    typed.reserve(lines.size());
    for (const QString& line : lines)
        typed.append(ListLine{line, std::nullopt});
    AppendReceivedLines(memo, typed);
}

// Only the first lines.size() blocks are read: the list may hold far more
// lines than were saved.
bool MemoStartsWith(const QPlainTextEdit& memo, const QStringList& lines)
{
    if (MemoLineCount(memo) < lines.size())
        return false;
    QTextBlock block = memo.document()->begin();
    for (const QString& line : lines) {
        if (Unshown(block.text()) != line)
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
