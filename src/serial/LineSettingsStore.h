#pragma once

#include "LineSettings.h"

#include <optional>

class SettingsStore;

// A page's five line-setting texts under its key of the settings store (the
// Firmware key or the Data key): PORT, BAUDRATE, DATABIT, PARITY, STOPBIT.

// Stores the texts as they are, all five in one write (after a failure the
// key keeps its old ones), creating the key when it does not exist yet.
void StoreLineSettings(SettingsStore& store, const QString& key, const LineTexts& texts);

// The stored texts, each blank one replaced by its fallback ("com1", "9600",
// "8", "None", "1"); nothing when the key does not exist.
std::optional<LineTexts> RestoreLineSettings(SettingsStore& store, const QString& key);
