#include "LineSettingsStore.h"

#include "SettingsStore.h"

#include <algorithm>

namespace {

// A port name that no Linux system has: a blank stored port selects nothing.
const QString kFallbackPort = QStringLiteral("com1");

// Empty, or made only of blanks and control characters.
bool IsBlank(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= u' '; });
}

QString OrFallback(const QString& text, const QString& fallback) { return IsBlank(text) ? fallback : text; }

}  // namespace

void StoreLineSettings(SettingsStore& store, const QString& key, const LineTexts& texts)
{
    store.WriteValues(key, {{SettingsValues::kPort, texts.portName},
                            {SettingsValues::kBaudRate, texts.baudRate},
                            {SettingsValues::kDataBits, texts.dataBits},
                            {SettingsValues::kParity, texts.parity},
                            {SettingsValues::kStopBits, texts.stopBits}});
}

std::optional<LineTexts> RestoreLineSettings(SettingsStore& store, const QString& key)
{
    if (!store.OpenKey(key))
        return std::nullopt;
    // Read all five before any fallback: an unreadable value stops the restore.
    LineTexts texts;
    texts.portName = store.ReadString(SettingsValues::kPort);
    texts.baudRate = store.ReadString(SettingsValues::kBaudRate);
    texts.dataBits = store.ReadString(SettingsValues::kDataBits);
    texts.parity = store.ReadString(SettingsValues::kParity);
    texts.stopBits = store.ReadString(SettingsValues::kStopBits);
    store.CloseKey();

    const LineTexts fallback = DefaultLineTexts();
    texts.portName = OrFallback(texts.portName, kFallbackPort);
    texts.baudRate = OrFallback(texts.baudRate, fallback.baudRate);
    texts.dataBits = OrFallback(texts.dataBits, fallback.dataBits);
    texts.parity = OrFallback(texts.parity, fallback.parity);
    texts.stopBits = OrFallback(texts.stopBits, fallback.stopBits);
    return texts;
}
