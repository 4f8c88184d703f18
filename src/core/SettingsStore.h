#pragma once

#include "HxError.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <vector>

struct Texts;

// Key paths of the per-user store; both programs use the same ones.
namespace SettingsKeys {
inline const QString kFirmwareComport = QStringLiteral("\\software\\Tarnwell\\QV7300\\Firmware\\Comport");
inline const QString kDataComport = QStringLiteral("\\software\\Tarnwell\\QV7300\\Data\\Comport");
inline const QString kSnPrinter = QStringLiteral("\\software\\Tarnwell\\QV7300\\Firmware\\SNPrinter");
inline const QString kBoxPrinter = QStringLiteral("\\software\\Tarnwell\\QV7300\\Firmware\\BOXPrinter");
inline const QString kSettingType = QStringLiteral("\\software\\Tarnwell\\QV7300\\Firmware\\Gb");
// How received records are read as text: ENCODING, "auto" when missing.
inline const QString kDataRecords = QStringLiteral("\\software\\Tarnwell\\QV7300\\Data\\Records");
}  // namespace SettingsKeys

// Value names inside those keys.
namespace SettingsValues {
inline const QString kPort = QStringLiteral("PORT");
inline const QString kBaudRate = QStringLiteral("BAUDRATE");
inline const QString kDataBits = QStringLiteral("DATABIT");
inline const QString kParity = QStringLiteral("PARITY");
inline const QString kStopBits = QStringLiteral("STOPBIT");
inline const QString kPrinter = QStringLiteral("PRINTER");
inline const QString kXPos = QStringLiteral("XPOS");
inline const QString kYPos = QStringLiteral("YPOS");
inline const QString kSettingType = QStringLiteral("SetGB");
inline const QString kEncoding = QStringLiteral("ENCODING");
}  // namespace SettingsValues

// The report of a settings file that cannot be parsed; after it the file reads
// as an empty store for the rest of the run.
class SettingsFileUnparsable : public HxError {
public:
    using HxError::HxError;
};

// The report of a settings file that parses but has an entry of the wrong
// kind where the keys above lay one out: a value where one of their keys
// belongs (which makes the key impossible to create), or one of their values
// stored with another type. It names the file and the entry; the file is then
// handled exactly as one that cannot be parsed.
class SettingsEntryDamaged : public SettingsFileUnparsable {
public:
    using SettingsFileUnparsable::SettingsFileUnparsable;
};

// One handle to the per-user settings store: a hierarchy of keys holding text
// and 32-bit integer values, kept in one JSON file. Key and value names compare
// without regard to letter case and keep the case they were created with.
// Every operation reads the file, every write replaces it atomically, so
// several handles on one file always agree. Errors are thrown as HxError, in
// the language of the texts given.
//
// A file that cannot be parsed is reported once per run (the first operation
// on it throws); afterwards it reads as an empty store, and the first write
// moves it aside to "<file>.corrupt" (or "<file>.corrupt.2", ...) before
// writing a new file, so that nothing stored is lost unseen. A file with a
// damaged entry is treated the same way once CheckFileAndEntries has reported
// it; until then it is read as it stands, and a read of the entry names it.
// Every write goes through DurableFile: a full disk leaves the old file whole.
class SettingsStore {
public:
    SettingsStore(const QString& filePath, const Texts& texts);

    // $XDG_CONFIG_HOME/Tarnwell/QV7300.json, ~/.config when it is unset or
    // not absolute
    static QString DefaultPath();

    // Throws the report of a file that cannot be parsed, when it has not been
    // made yet in this run; does nothing otherwise.
    void CheckFile() const;
    // The same, and also throws SettingsEntryDamaged, once per run, for a file
    // with a damaged entry; from then on that file reads as empty and the
    // next write moves it aside, as on a first start.
    void CheckFileAndEntries() const;

    // Opens an existing key (absolute path); false when it does not exist.
    bool OpenKey(const QString& path);
    // Creates the key and any missing keys above it; the open key stays as it is.
    void CreateKey(const QString& path);
    void CloseKey();

    // An empty text when the value does not exist; an error naming the value
    // when it holds an integer.
    QString ReadString(const QString& name) const;
    // An error naming the value when it does not exist or is not an integer.
    qint32 ReadInteger(const QString& name) const;
    void WriteString(const QString& name, const QString& value);
    void WriteInteger(const QString& name, qint32 value);

    // One value of a write of several: a text or a 32-bit integer.
    struct NamedValue {
        NamedValue(const QString& name, const QString& text) : name(name), value(text) {}
        NamedValue(const QString& name, qint32 number) : name(name), value(number) {}
        QString name;
        QJsonValue value;
    };
    // Writes the values into the key (absolute path), creating it and any
    // missing keys above it, with one replace of the file: after a failure
    // the key holds none of the new values, never some. The open key stays
    // as it is.
    void WriteValues(const QString& keyPath, const std::vector<NamedValue>& values);

private:
    struct Contents {
        QJsonObject root;
        bool unparsable = false;  // or damaged; already reported; moved aside at the next write
    };
    Contents Load(bool reportDamagedEntries = false) const;
    void Save(const Contents& contents);
    QJsonValue ReadValue(const QString& name) const;
    void WriteValuesAt(const QStringList& key, const std::vector<NamedValue>& values);
    void RequireOpenKey() const;
    QString KeyText() const;
    const Texts& Messages() const;

    QString filePath_;
    const Texts* texts_;
    QStringList openKey_;  // path elements of the open key, empty when none
    bool hasOpenKey_ = false;
};
