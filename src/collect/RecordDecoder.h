#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// Reads received records as text for people: the list, the printed records,
// the workbook. The records themselves stay bytes (the day's files and the
// journal keep them exactly as they came).
//
// By default a record that is valid UTF-8 is read as UTF-8, and any other
// record in the build's older code page, the one its stations used before
// (CP949 for the Korean build, Windows-1252 for the English one). A stored
// setting or `receive --encoding` can fix one encoding for every record.
// A byte the encoding cannot map is never dropped: it shows as U+FFFD, or as
// its value where the reader needs to see which byte came.
class RecordDecoder {
public:
    enum class Unmappable {
        Replacement,  // U+FFFD: the list and printed records
        ByteValue,    // "\xHH": the workbook, which outlives the run
    };

    // The value that leaves the choice to each record.
    static constexpr char kAuto[] = "auto";

    // `legacyEncoding` names the build's older code page; `fixed` empty or
    // kAuto chooses per record, anything else is the iconv name of the one
    // encoding to read with. Nothing when an encoding is not known here.
    static std::optional<RecordDecoder> Make(const QByteArray& legacyEncoding, const QString& fixed = {});

    QString Decode(QByteArrayView record, Unmappable unmappable = Unmappable::Replacement) const;
    // Whether the record's text, as UTF-8, is its bytes as they are: the
    // common case, which needs no decoding to be printed.
    bool ReadsAsItIs(QByteArrayView record) const;
    // The same at a glance for records joined back to back: true when each
    // reads as it is because all are ASCII. (A check of the joined bytes as
    // UTF-8 could not answer for each: one record may end inside a character
    // that the next completes.)
    bool ReadAllAsTheyAre(QByteArrayView records) const;

    // The encoding fixed for every record, or empty.
    const QByteArray& Fixed() const { return fixed_; }

private:
    bool ReadsUtf8AsItIs() const;  // records are read as UTF-8 when they are valid UTF-8

    struct Converter;
    RecordDecoder(std::shared_ptr<Converter> converter, QByteArray fixed);

    std::shared_ptr<Converter> converter_;  // into UTF-8 from the fixed or the older code page
    QByteArray fixed_;
};

// The build's older code page: CP949 for the Korean build, Windows-1252 for
// the English one.
QByteArray LegacyEncoding(bool koreanBuild);

class SettingsStore;
struct Texts;

// The encoding stored for received records; empty when none is.
QString StoredRecordEncoding(SettingsStore& store);

// The build's decoder with `encoding` fixed (empty or "auto": chosen per
// record). A name not known here is told (storedEncodingUnknown) and the
// choice is left to each record.
RecordDecoder BuildRecordDecoder(const Texts& texts, const QString& encoding,
                                 const std::function<void(const QString& message)>& tell);
