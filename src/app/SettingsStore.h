#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// Key paths of the per-user store; both programs use the same ones.
namespace SettingsKeys {
inline const QString kFirmwareComport = QStringLiteral("\\software\\Tarnwell\\QV7300\\Firmware\\Comport");
inline const QString kDataComport = QStringLiteral("\\software\\Tarnwell\\QV7300\\Data\\Comport");
inline const QString kSnPrinter = QStringLiteral("\\software\\Tarnwell\\QV7300\\Firmware\\SNPrinter");
inline const QString kBoxPrinter = QStringLiteral("\\software\\Tarnwell\\QV7300\\Firmware\\BOXPrinter");
inline const QString kSettingType = QStringLiteral("\\software\\Tarnwell\\QV7300\\Firmware\\Gb");
}  // namespace SettingsKeys

// One handle to the per-user settings store: a hierarchy of keys holding text
// and 32-bit integer values, kept in one JSON file. Key and value names compare
// without regard to letter case. Every write replaces the file atomically.
// Errors are thrown as HxError.
class SettingsStore {
public:
    explicit SettingsStore(const QString& filePath);

    // $XDG_CONFIG_HOME/Tarnwell/QV7300.json
    static QString DefaultPath();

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

private:
    QString filePath_;
    QStringList openKey_;  // path elements of the open key, empty when none
    bool hasOpenKey_ = false;
};
