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
