#pragma once

#include <QString>

// Settings made by the factory's administrator, readable by every user: the
// weekday password table (kept as salted hashes) and the maker's web address.
class FactorySettings {
public:
    virtual ~FactorySettings() = default;
    // dayOfWeek: 1 = Sunday ... 7 = Saturday. Compares in constant time.
    virtual bool CheckPassword(int dayOfWeek, const QString& password) const = 0;
    virtual QString MakerWebAddress() const = 0;
};

#include <memory>

// Reads /etc/xdg/Tarnwell/QV7300-factory.json, or the file named by
// HX7300_FACTORY_FILE; without the file the built-in defaults apply.
std::unique_ptr<FactorySettings> LoadFactorySettings();
