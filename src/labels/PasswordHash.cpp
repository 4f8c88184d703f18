/*
 * Derives password hashes, checks passwords against them and converts them to and from text.
 * HashPassword and VerifyPassword share Pbkdf2Sha256; verification repeats the derivation with the
 * salt, iteration count and length held in the record, then compares through ConstantTimeEquals.
 * The text form joins four fields with '$', a character base64 does not use, so ParsePasswordHash
 * can split on it without ambiguity.
 */
#include "PasswordHash.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");
// About 35 ms for one check on a current PC: slow for guessing, quick for
// the operator. Stored with every hash, so it can be raised later.
constexpr int kIterations = 20000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;  // one SHA-256 block
// Refused when reading, so that a damaged file cannot stall the program.
constexpr int kMaxIterations = 10000000;

QByteArray BigEndian32(quint32 value)
{
    // Filled from the last byte back, lowest bits first: 258 becomes 00 00 01 02.
    QByteArray bytes(4, '\0');
    for (int i = 3; i >= 0; --i, value >>= 8)
        bytes[i] = char(value & 0xFF);
    return bytes;
}

std::optional<QByteArray> DecodeBase64(const QString& text)
{
    // Decoding is strict because Qt's default skips invalid characters and would accept a damaged
    // field as different bytes.
    auto result = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return *result;
}

}  // namespace

QByteArray Pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int keyLength)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    QByteArray key;
    // PBKDF2 numbers its blocks from 1, and each adds 32 bytes: a 40-byte key takes two blocks, 64
    // bytes, and is cut to length after the loop.
    for (quint32 block = 1; key.size() < keyLength; ++block) {
        mac.reset();
        mac.addData(salt);
        mac.addData(BigEndian32(block));
        QByteArray u = mac.result();
        QByteArray t = u;
        // The first round is already in u and t, so this runs iterations - 1 times. Each round
        // feeds the previous u back in and XORs the result into t; reset() drops the message but
        // keeps the password as key.
        for (int i = 1; i < iterations; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (int j = 0; j < t.size(); ++j)
                t[j] = char(t[j] ^ u[j]);
        }
        key += t;
    }
    key.truncate(keyLength);
    return key;
}

PasswordHash HashPassword(const QString& password)
{
    QByteArray salt(kSaltBytes, '\0');
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    return {kIterations, salt, Pbkdf2Sha256(password.toUtf8(), salt, kIterations, kHashBytes)};
}

bool VerifyPassword(const PasswordHash& stored, const QString& password)
{
    const QByteArray derived = Pbkdf2Sha256(password.toUtf8(), stored.salt, stored.iterations, stored.hash.size());
    return ConstantTimeEquals(derived, stored.hash);
}

bool ConstantTimeEquals(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    // Differences are gathered without an early exit, so the position of the first mismatch does
    // not affect the running time.
    for (int i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

QString FormatPasswordHash(const PasswordHash& hash)
{
    return QStringList{kScheme, QString::number(hash.iterations), QString::fromLatin1(hash.salt.toBase64()),
                       QString::fromLatin1(hash.hash.toBase64())}
        .join(QLatin1Char('$'));
}

std::optional<PasswordHash> ParsePasswordHash(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kScheme)
        return std::nullopt;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    const auto salt = DecodeBase64(parts[2]);
    const auto hash = DecodeBase64(parts[3]);
    // Requiring exactly kHashBytes also fixes the length VerifyPassword derives for a parsed
    // record.
    if (!ok || iterations < 1 || iterations > kMaxIterations || !salt || salt->isEmpty() || !hash
        || hash->size() != kHashBytes)
        return std::nullopt;
    return PasswordHash{iterations, *salt, *hash};
}
