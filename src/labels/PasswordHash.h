#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Salted PBKDF2-HMAC-SHA256 password hashes, kept as
// "pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>".
struct PasswordHash {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

// The key derivation of RFC 8018 with HMAC-SHA256.
QByteArray Pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int keyLength);

// A fresh random salt and the standard number of iterations.
PasswordHash HashPassword(const QString& password);
// Compares in constant time: how long it takes tells nothing about the text.
bool VerifyPassword(const PasswordHash& stored, const QString& password);

QString FormatPasswordHash(const PasswordHash& hash);
// Nothing for a text that is not a hash of this form.
std::optional<PasswordHash> ParsePasswordHash(const QString& text);

bool ConstantTimeEquals(const QByteArray& a, const QByteArray& b);
