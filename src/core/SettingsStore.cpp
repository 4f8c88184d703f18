#include "SettingsStore.h"

#include "DurableFile.h"
#include "FileError.h"
#include "HxError.h"
#include "Paths.h"
#include "SafeOpen.h"
#include "Texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSet>
#include <cerrno>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace {

// Far above what the settings ever hold, small enough to refuse a wrong file.
constexpr qint64 kMaxSettingsFileSize = 1024 * 1024;

// Files whose parse failure has been reported in this run.
QSet<QString>& ReportedFiles()
{
    static QSet<QString> files;
    return files;
}

QString AbsolutePath(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

// The first free name of "<file>.corrupt", "<file>.corrupt.2", ...: an older
// damaged file kept aside is never replaced.
QString AsidePath(const QString& path)
{
    const QString first = path + QStringLiteral(".corrupt");
    return FirstFreePath([&first](int n) { return n == 1 ? first : first + QLatin1Char('.') + QString::number(n); });
}

QStringList SplitKeyPath(const QString& path) { return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts); }

QString KeyPathText(const QStringList& elements) { return QLatin1Char('\\') + elements.join(QLatin1Char('\\')); }

// The member of that name without regard to letter case; a null text when
// there is none.
QString FindName(const QJsonObject& object, const QString& name)
{
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.key();
    }
    return QString();
}

std::optional<QJsonObject> FindKey(const QJsonObject& root, const QStringList& elements)
{
    QJsonObject key = root;
    for (const QString& element : elements) {
        const QString name = FindName(key, element);
        if (name.isNull() || !key.value(name).isObject())
            return std::nullopt;
        key = key.value(name).toObject();
    }
    return key;
}

// Runs change on the key at elements[depth...] below object, creating the
// keys that are missing on the way.
void ChangeKey(QJsonObject& object, const QStringList& elements, int depth,
               const std::function<void(QJsonObject&)>& change, const Texts& texts)
{
    if (depth == elements.size()) {
        change(object);
        return;
    }
    QString name = FindName(object, elements[depth]);
    if (name.isNull())
        name = elements[depth];
    else if (!object.value(name).isObject())
        throw HxError(texts.settingNameTaken.arg(name, KeyPathText(elements.mid(0, depth))));
    QJsonObject child = object.value(name).toObject();
    ChangeKey(child, elements, depth + 1, change, texts);
    object.insert(name, child);
}

std::optional<qint32> AsInt32(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (!(number >= std::numeric_limits<qint32>::min() && number <= std::numeric_limits<qint32>::max()) ||
        std::trunc(number) != number)
        return std::nullopt;
    return qint32(number);
}

// The keys of the store's layout and the type of each of their values.
struct LayoutValue {
    const QString& name;
    bool integer;
};
struct LayoutKey {
    const QString& path;
    std::vector<LayoutValue> values;
};

const std::vector<LayoutKey>& Layout()
{
    using namespace SettingsValues;
    static const std::vector<LayoutValue> line = {
        {kPort, false}, {kBaudRate, false}, {kDataBits, false}, {kParity, false}, {kStopBits, false}};
    static const std::vector<LayoutValue> printer = {{kPrinter, false}, {kXPos, true}, {kYPos, true}};
    static const std::vector<LayoutKey> layout = {
        {SettingsKeys::kFirmwareComport, line}, {SettingsKeys::kDataComport, line},
        {SettingsKeys::kSnPrinter, printer},    {SettingsKeys::kBoxPrinter, printer},
        {SettingsKeys::kSettingType, {{SettingsValues::kSettingType, true}}},
    };
    return layout;
}

// The first entry that stands where the layout wants another kind, described
// for the report; nothing when every entry fits. Missing keys and values, and
// members the layout does not name, are no damage.
std::optional<QString> FindDamagedEntry(const QJsonObject& root, const Texts& texts)
{
    for (const LayoutKey& layoutKey : Layout()) {
        const QStringList elements = SplitKeyPath(layoutKey.path);
        QJsonObject key = root;
        QStringList found;
        bool present = true;
        for (const QString& element : elements) {
            const QString name = FindName(key, element);
            if (name.isNull()) {
                present = false;
                break;
            }
            if (!key.value(name).isObject())
                return texts.settingNotKey.arg(name, KeyPathText(found));
            found << name;
            key = key.value(name).toObject();
        }
        if (!present)
            continue;
        for (const LayoutValue& value : layoutKey.values) {
            const QString name = FindName(key, value.name);
            if (name.isNull())
                continue;
            const QJsonValue stored = key.value(name);
            if (value.integer && !AsInt32(stored))
                return texts.settingNotInteger.arg(name, KeyPathText(found));
            if (!value.integer && !stored.isString())
                return texts.settingNotText.arg(name, KeyPathText(found));
        }
    }
    return std::nullopt;
}

}  // namespace

SettingsStore::SettingsStore(const QString& filePath, const Texts& texts) : filePath_(filePath), texts_(&texts) {}

QString SettingsStore::DefaultPath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The XDG rules say a relative value is to be ignored.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Tarnwell/QV7300.json");
}

const Texts& SettingsStore::Messages() const
{
    return *texts_;
}

void SettingsStore::CheckFile() const
{
    Load();
}

void SettingsStore::CheckFileAndEntries() const
{
    Load(true);
}

SettingsStore::Contents SettingsStore::Load(bool reportDamagedEntries) const
{
    // A regular file of a sane size only: a FIFO or a device under the name
    // would block the program or fill its memory.
    QByteArray data;
    const int readError = ReadRegularFile(filePath_, kMaxSettingsFileSize, &data);
    if (readError == ENOENT || readError == ENOTDIR)
        return {};  // no file (the folder on its way may be missing or a file)
    if (readError != 0)
        throw HxError(Messages().settingsCannotRead.arg(filePath_, FileErrorReason(readError, Messages())));
    // An empty file holds nothing that could be lost.
    if (data.trimmed().isEmpty()) {
        ReportedFiles().remove(AbsolutePath(filePath_));
        return {};
    }

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    const QString absolute = AbsolutePath(filePath_);
    if (error.error == QJsonParseError::NoError && document.isObject()) {
        const std::optional<QString> damage = FindDamagedEntry(document.object(), Messages());
        if (!damage) {
            // Mended or replaced: a later damage is news again.
            ReportedFiles().remove(absolute);
            return {document.object(), false};
        }
        if (ReportedFiles().contains(absolute))
            return {QJsonObject(), true};
        if (reportDamagedEntries) {
            ReportedFiles().insert(absolute);
            throw SettingsEntryDamaged(Messages().settingsEntryDamaged.arg(filePath_, *damage, AsidePath(filePath_)));
        }
        return {document.object(), false};
    }
    if (!ReportedFiles().contains(absolute)) {
        ReportedFiles().insert(absolute);
        const QString what = error.error != QJsonParseError::NoError
                                 ? QStringLiteral("%1 at byte %2").arg(error.errorString()).arg(error.offset)
                                 : QStringLiteral("no object at the top level");
        throw SettingsFileUnparsable(Messages().settingsUnparsable.arg(filePath_, what, AsidePath(filePath_)));
    }
    return {QJsonObject(), true};
}

void SettingsStore::Save(const Contents& contents)
{
    const QByteArray data = QJsonDocument(contents.root).toJson(QJsonDocument::Indented);
    // When this fails, making the new file below gives the reason.
    QDir().mkpath(QFileInfo(filePath_).absolutePath());

    DurableFile file(filePath_, Messages().settingsCannotSave, Messages());
    file.Begin();
    file.write(data);
    // The damaged file goes aside only for a new file that is whole.
    file.Sync();
    if (contents.unparsable) {
        QFile damaged(filePath_);
        if (damaged.exists() && !damaged.rename(AsidePath(filePath_)))
            file.Fail(damaged.errorString());
    }
    file.Commit();
    // The file is whole now: a later damage is news again.
    ReportedFiles().remove(AbsolutePath(filePath_));
}

bool SettingsStore::OpenKey(const QString& path)
{
    const QStringList elements = SplitKeyPath(path);
    if (!FindKey(Load().root, elements))
        return false;
    openKey_ = elements;
    hasOpenKey_ = true;
    return true;
}

void SettingsStore::CreateKey(const QString& path)
{
    const QStringList elements = SplitKeyPath(path);
    Contents contents = Load();
    if (!contents.unparsable && FindKey(contents.root, elements))
        return;
    ChangeKey(contents.root, elements, 0, [](QJsonObject&) {}, Messages());
    Save(contents);
}

void SettingsStore::CloseKey()
{
    openKey_.clear();
    hasOpenKey_ = false;
}

QString SettingsStore::ReadString(const QString& name) const
{
    const QJsonValue value = ReadValue(name);
    if (value.isUndefined())
        return QString();
    if (!value.isString())
        throw HxError(Messages().settingNotText.arg(name, KeyText()));
    return value.toString();
}

qint32 SettingsStore::ReadInteger(const QString& name) const
{
    const QJsonValue value = ReadValue(name);
    if (value.isUndefined())
        throw HxError(Messages().settingMissing.arg(name, KeyText()));
    const std::optional<qint32> number = AsInt32(value);
    if (!number)
        throw HxError(Messages().settingNotInteger.arg(name, KeyText()));
    return *number;
}

void SettingsStore::WriteString(const QString& name, const QString& value)
{
    RequireOpenKey();
    WriteValuesAt(openKey_, {{name, value}});
}

void SettingsStore::WriteInteger(const QString& name, qint32 value)
{
    RequireOpenKey();
    WriteValuesAt(openKey_, {{name, value}});
}

void SettingsStore::WriteValues(const QString& keyPath, const std::vector<NamedValue>& values)
{
    WriteValuesAt(SplitKeyPath(keyPath), values);
}

// Undefined when the open key has no value of that name (a key of that name
// is no value).
QJsonValue SettingsStore::ReadValue(const QString& name) const
{
    RequireOpenKey();
    const std::optional<QJsonObject> key = FindKey(Load().root, openKey_);
    if (!key)
        return QJsonValue(QJsonValue::Undefined);
    const QString member = FindName(*key, name);
    if (member.isNull() || key->value(member).isObject())
        return QJsonValue(QJsonValue::Undefined);
    return key->value(member);
}

void SettingsStore::WriteValuesAt(const QStringList& key, const std::vector<NamedValue>& values)
{
    Contents contents = Load();
    ChangeKey(
        contents.root, key, 0,
        [&](QJsonObject& object) {
            for (const NamedValue& value : values) {
                const QString member = FindName(object, value.name);
                if (!member.isNull() && object.value(member).isObject())
                    throw HxError(Messages().settingNameTaken.arg(member, KeyPathText(key)));
                object.insert(member.isNull() ? value.name : member, value.value);
            }
        },
        Messages());
    Save(contents);
}

void SettingsStore::RequireOpenKey() const
{
    if (!hasOpenKey_)
        throw HxError(QStringLiteral("No settings key is open in %1.").arg(filePath_));
}

QString SettingsStore::KeyText() const
{
    return KeyPathText(openKey_);
}
