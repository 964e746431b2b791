/*
 * Converts between Firebird message buffers and db values. For results, describeSlots reads the
 * layout of a message, describeColumns adds names and field types, and readSlot takes one value
 * out of a row buffer at the offsets found. For parameters, InputMessage::build goes the other
 * way: it sets the item types from the values, asks for the resulting layout and writes the values
 * into it. Both directions share the day and tick arithmetic, so a change to one side needs the
 * matching change in the other.
 */
#include "db/message.h"

#include <fmt/format.h>

#include <cstring>
#include <stdexcept>

namespace db::fb {

namespace {

using namespace std::chrono;

// Firebird counts days from 17 November 1858 and time in 1/10000 s.
constexpr local_days kDayZero{year{1858} / November / 17};
// Ties kDayZero to the constant in the header; changing only one of them stops the build.
static_assert((local_days{year{1970} / January / 1} - kDayZero).count() == kUnixEpochDayNumber);

// Copies the bytes because a position in a byte buffer need not be aligned for T, and reading
// through a cast pointer would be undefined.
template <typename T>
T load(const unsigned char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Writes exactly sizeof(T) bytes, so the argument's type must match the item's size.
template <typename T>
void store(unsigned char* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

// Firebird's scale is a power of ten: 12345 with scale -2 becomes Decimal{12345, 2}, that is
// 123.45. A positive scale is multiplied out, so 7 with scale 2 gives 700, and scale 0 leaves the
// integer as it is.
Value scaled(std::int64_t units, int scale) {
    if (scale < 0) {
        return Decimal{units, -scale};
    }
    std::int64_t v = units;
    for (int i = 0; i < scale; ++i) {
        v *= 10;
    }
    return v;
}

Date readDate(ISC_DATE days) {
    return Date{kDayZero + std::chrono::days{days}};
}

// The product needs 64 bits: a full day is 864,000,000 ticks, or 86,400,000,000 microseconds.
microseconds readTime(ISC_TIME ticks) {
    return microseconds{static_cast<std::int64_t>(ticks) * kMicrosecondsPerTick};
}

// Inverse of readDate: 1970-01-01 gives 40587, and days before day zero give negative numbers.
ISC_DATE dateNumber(local_days day) {
    return static_cast<ISC_DATE>((day - kDayZero).count());
}

// The message holds only the blob's id; the content is fetched here in pieces, using the
// attachment and transaction of the source.
std::string readBlob(const unsigned char* p, const BlobSource& source) {
    ISC_QUAD id = load<ISC_QUAD>(p);
    Status status;
    Ref<Firebird::IBlob> blob(
        source.attachment->openBlob(&status, source.transaction, &id, 0, nullptr));
    status.check("opening a blob");
    std::string result;
    char chunk[16384];
    for (;;) {
        unsigned got = 0;
        const int rc = blob->getSegment(&status, sizeof chunk, chunk, &got);
        status.check("reading a blob");
        // Only this result ends the loop. A segment longer than the chunk arrives in several
        // parts, which are simply appended one after another.
        if (rc == Firebird::IStatus::RESULT_NO_DATA) {
            break;
        }
        result.append(chunk, got);
    }
    // A failed close is not reported, as the content has been read in full by then. The Ref still
    // owns the blob in that case and releases it.
    blob->close(&status);
    if (!status.failed()) {
        blob.detach();  // released by a successful close
    }
    return result;
}

unsigned bytesPerChar(unsigned charset) {
    return charset == kUtf8CharsetId ? 4 : 1;
}

// NUMERIC columns arrive as scaled integers, so a negative scale is what tells them from plain
// integer columns: SQL_LONG with scale -2 is Numeric, with scale 0 Integer.
FieldType fieldType(const Slot& s) {
    switch (s.type) {
        case SQL_SHORT:
            return s.scale < 0 ? FieldType::Numeric : FieldType::SmallInt;
        case SQL_LONG:
            return s.scale < 0 ? FieldType::Numeric : FieldType::Integer;
        case SQL_INT64:
            return s.scale < 0 ? FieldType::Numeric : FieldType::BigInt;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            return FieldType::Double;
        case SQL_VARYING:
            return FieldType::Text;
        case SQL_TEXT:
            return FieldType::FixedText;
        case SQL_TYPE_DATE:
            return FieldType::DateOnly;
        case SQL_TYPE_TIME:
            return FieldType::Time;
        case SQL_TIMESTAMP:
            return FieldType::DateTime;
        case SQL_BOOLEAN:
            return FieldType::Boolean;
        case SQL_BLOB:
            return s.subType == 1 ? FieldType::TextBlob : FieldType::BinaryBlob;
        default:
            throw std::runtime_error(fmt::format("unsupported column type {}", s.type));
    }
}

}  // namespace

std::vector<Slot> describeSlots(Firebird::IMessageMetadata* metadata, Status& status) {
    const unsigned count = metadata->getCount(&status);
    status.check("describing a message");
    std::vector<Slot> slots(count);
    for (unsigned i = 0; i < count; ++i) {
        Slot& s = slots[i];
        // The low bit is the nullable flag. Clearing it turns 449 into 448, SQL_VARYING, so later
        // switches need one case per type.
        s.type = metadata->getType(&status, i) & ~1u;
        s.subType = static_cast<unsigned>(metadata->getSubType(&status, i));
        s.length = metadata->getLength(&status, i);
        s.scale = metadata->getScale(&status, i);
        s.charset = metadata->getCharSet(&status, i);
        s.offset = metadata->getOffset(&status, i);
        s.nullOffset = metadata->getNullOffset(&status, i);
        status.check("describing a message");
    }
    return slots;
}

std::vector<Column> describeColumns(Firebird::IMessageMetadata* metadata, Status& status) {
    const auto slots = describeSlots(metadata, status);
    std::vector<Column> columns(slots.size());
    for (unsigned i = 0; i < slots.size(); ++i) {
        const Slot& s = slots[i];
        Column& c = columns[i];
        c.name = metadata->getAlias(&status, i);
        c.field = metadata->getField(&status, i);
        c.relation = metadata->getRelation(&status, i);
        c.nullable = metadata->isNullable(&status, i);
        status.check("describing columns");
        c.type = fieldType(s);
        // The sign is turned round to give the number of decimals. A positive scale becomes 0
        // because scaled() multiplies it out.
        c.scale = s.scale < 0 ? -s.scale : 0;
        const bool text = s.type == SQL_VARYING || s.type == SQL_TEXT;
        // Text length is reported in bytes, so a UTF-8 VARCHAR(20) with length 80 gets size 20.
        // Other types keep their byte length.
        c.size = text ? s.length / bytesPerChar(s.charset) : s.length;
    }
    return columns;
}

// Stored "ab" in a CHAR of five bytes gives 2, and a value of blanks only gives 0. In the binary
// charset a blank byte may be data, so nothing is trimmed there.
std::size_t fixedTextLength(const Slot& slot, const unsigned char* p) {
    std::size_t n = slot.length;
    if (slot.charset != kOctetsCharsetId) {
        while (n > 0 && p[n - 1] == ' ') {
            --n;
        }
    }
    return n;
}

Value readSlot(const Slot& s, const unsigned char* buffer, const BlobSource& blobs) {
    // The null flag is tested first because the data bytes of a NULL item carry no value.
    if (load<short>(buffer + s.nullOffset) != 0) {
        return Null{};
    }
    const unsigned char* p = buffer + s.offset;
    switch (s.type) {
        case SQL_SHORT:
            return scaled(load<std::int16_t>(p), s.scale);
        case SQL_LONG:
            return scaled(load<std::int32_t>(p), s.scale);
        case SQL_INT64:
            return scaled(load<std::int64_t>(p), s.scale);
        case SQL_FLOAT:
            return static_cast<double>(load<float>(p));
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            return load<double>(p);
        case SQL_VARYING:
            // A VARYING item starts with a two-byte length, and the text follows it without a
            // terminator.
            return std::string(reinterpret_cast<const char*>(p) + 2, load<std::uint16_t>(p));
        case SQL_TEXT:
            return std::string(reinterpret_cast<const char*>(p), fixedTextLength(s, p));
        case SQL_TYPE_DATE:
            return readDate(load<ISC_DATE>(p));
        // TIME becomes text with its fraction cut off: 452,967,890 ticks are 12:34:56.789 and read
        // as "12:34:56".
        case SQL_TYPE_TIME: {
            const hh_mm_ss t{floor<seconds>(readTime(load<ISC_TIME>(p)))};
            return fmt::format("{:02}:{:02}:{:02}", t.hours().count(), t.minutes().count(),
                               t.seconds().count());
        }
        case SQL_TIMESTAMP: {
            const auto ts = load<ISC_TIMESTAMP>(p);
            return Timestamp{local_days{readDate(ts.timestamp_date)} + readTime(ts.timestamp_time)};
        }
        case SQL_BOOLEAN:
            return *p != 0;
        case SQL_BLOB:
            return readBlob(p, blobs);
        default:
            throw std::runtime_error(fmt::format("unsupported column type {}", s.type));
    }
}

// Works in two passes, since the offsets are known only once all types and lengths are set.
// `values` must not have more entries than `described` has items, and its pointers must be
// non-null; they are used only during the call.
void InputMessage::build(Firebird::IMessageMetadata* described,
                         const std::vector<const Value*>& values, Status& status) {
    Ref<Firebird::IMetadataBuilder> builder(described->getBuilder(&status));
    status.check("describing parameters");
    for (unsigned i = 0; i < values.size(); ++i) {
        const Value& v = *values[i];
        if (v.isNull()) {
            continue;
        }
        unsigned type = 0;
        unsigned length = 0;
        int scale = 0;
        unsigned charset = 0;
        if (v.is<std::int64_t>()) {
            type = SQL_INT64, length = 8;
        } else if (v.is<double>()) {
            type = SQL_DOUBLE, length = 8;
        } else if (const auto* d = std::get_if<Decimal>(&v.variant())) {
            // The reverse of scaled(): Decimal{12345, 2} is sent as the integer 12345 with scale
            // -2.
            type = SQL_INT64, length = 8, scale = -d->scale;
        } else if (const auto* text = std::get_if<std::string>(&v.variant())) {
            if (text->size() > 32765) {
                throw std::invalid_argument("text parameter longer than 32765 bytes");
            }
            type = SQL_VARYING, charset = kUtf8CharsetId;
            // An empty string is declared one byte long, while the length stored with the value is
            // still 0.
            length = static_cast<unsigned>(std::max<std::size_t>(text->size(), 1));
        } else if (v.is<Date>()) {
            type = SQL_TYPE_DATE, length = 4;
        } else if (v.is<Timestamp>()) {
            type = SQL_TIMESTAMP, length = 8;
        } else {
            // With NULL skipped above, bool is the type left for this branch.
            type = SQL_BOOLEAN, length = 1;
        }
        builder->setType(&status, i, type);
        builder->setSubType(&status, i, 0);
        builder->setLength(&status, i, length);
        builder->setScale(&status, i, scale);
        builder->setCharSet(&status, i, charset);
        status.check("describing parameters");
    }
    metadata_.reset(builder->getMetadata(&status));
    status.check("describing parameters");
    const unsigned size = metadata_->getMessageLength(&status);
    status.check("describing parameters");
    // Replaces whatever an earlier build left and zeroes the data bytes of NULL items, which are
    // not written below.
    buffer_.assign(size, 0);
    // The layout is read from the new metadata, because the changed types and lengths move the
    // offsets.
    const auto slots = describeSlots(metadata_.get(), status);
    for (unsigned i = 0; i < values.size(); ++i) {
        const Slot& s = slots[i];
        const Value& v = *values[i];
        unsigned char* p = buffer_.data() + s.offset;
        // -1 marks NULL. The explicit short matters: the expression is an int, and storing that
        // would write past the two-byte flag.
        store<short>(buffer_.data() + s.nullOffset, v.isNull() ? -1 : 0);
        if (v.isNull()) {
            continue;
        }
        std::visit(
            [&](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                // Each branch has to write the representation declared for the same type in the
                // first loop.
                if constexpr (std::is_same_v<T, std::int64_t>) {
                    store(p, x);
                } else if constexpr (std::is_same_v<T, double>) {
                    store(p, x);
                } else if constexpr (std::is_same_v<T, Decimal>) {
                    store(p, x.units);
                } else if constexpr (std::is_same_v<T, std::string>) {
                    store(p, static_cast<std::uint16_t>(x.size()));
                    std::memcpy(p + 2, x.data(), x.size());
                } else if constexpr (std::is_same_v<T, Date>) {
                    store(p, dateNumber(local_days{x}));
                } else if constexpr (std::is_same_v<T, Timestamp>) {
                    // floor keeps the time part non-negative before 1970: 1969-12-31 23:00 becomes
                    // day 40586 and 828,000,000 ticks.
                    const auto day = floor<days>(x);
                    ISC_TIMESTAMP ts;
                    ts.timestamp_date = dateNumber(day);
                    // Anything finer than a tick is cut off, so 123,456 microseconds become 1234
                    // ticks.
                    ts.timestamp_time = static_cast<ISC_TIME>(
                        duration_cast<microseconds>(x - day).count() / kMicrosecondsPerTick);
                    store(p, ts);
                } else if constexpr (std::is_same_v<T, bool>) {
                    *p = x ? 1 : 0;
                }
            },
            v.variant());
    }
}

}  // namespace db::fb
