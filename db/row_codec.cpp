/*
 * Packs a fetched message buffer into one compact string per row and reads single values back out
 * of it. encodeRow writes a table of offsets and then the values; decodeValue follows one offset
 * and picks the type from the kind byte there. The common column types are written straight from
 * the buffer, the others go through readSlot and appendValue, and both ways must produce the same
 * layout for decodeValue. Numbers are stored in the machine's own byte order.
 */
#include "db/row_codec.h"

#include <cstring>

namespace db::fb {

namespace {

// Kind bytes: the index of each alternative in Value::Variant.
enum Kind : char { kNull, kInt, kDouble, kDecimal, kText, kDate, kTimestamp, kBool };

constexpr std::int64_t kMicrosecondsPerDay = 86'400'000'000;

template <typename T>
T load(const void* p) {
    // Copied as bytes because a payload follows a one-byte kind and may not be aligned for T;
    // reading through a cast pointer would be undefined behaviour.
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename T>
void append(std::string& out, T v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

void appendText(std::string& out, const char* data, std::size_t size) {
    out.push_back(kText);
    append(out, static_cast<std::uint32_t>(size));
    out.append(data, size);
}

// An integer column with `scale` <= 0 digits; NUMERIC/DECIMAL ones become decimals.
void appendScaled(std::string& out, std::int64_t units, int scale) {
    // The scale comes as a negative power of ten: 12.34 in a NUMERIC(9,2) arrives as 1234 with
    // scale -2 and is stored as units 1234, scale 2.
    if (scale < 0) {
        out.push_back(kDecimal);
        append(out, units);
        out.push_back(static_cast<char>(-scale));
    } else {
        out.push_back(kInt);
        append(out, units);
    }
}

// The remaining types (blobs, times, scaled numbers...) go through readSlot.
void appendValue(std::string& out, const Value& v) {
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, Null>) {
                out.push_back(kNull);
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                out.push_back(kInt), append(out, x);
            } else if constexpr (std::is_same_v<T, double>) {
                out.push_back(kDouble), append(out, x);
            } else if constexpr (std::is_same_v<T, Decimal>) {
                out.push_back(kDecimal), append(out, x.units), out.push_back(char(x.scale));
            } else if constexpr (std::is_same_v<T, std::string>) {
                appendText(out, x.data(), x.size());
            } else if constexpr (std::is_same_v<T, Date>) {
                out.push_back(kDate);
                append(out, static_cast<std::int32_t>(
                                std::chrono::local_days{x}.time_since_epoch().count()));
            } else if constexpr (std::is_same_v<T, Timestamp>) {
                out.push_back(kTimestamp), append(out, x.time_since_epoch().count());
            } else {
                // Takes whatever the branches above do not name, which is bool; a new alternative
                // of Value needs a branch of its own, a Kind and a case in decodeValue.
                out.push_back(kBool), out.push_back(x ? 1 : 0);
            }
        },
        v.variant());
}

}  // namespace

void encodeRow(const std::vector<Slot>& slots, const unsigned char* buffer, const BlobSource& blobs,
               std::string& out) {
    const std::size_t header = slots.size() * sizeof(std::uint32_t);
    // Reserves the offset table, filled in column by column below. With three columns it takes 12
    // bytes, so the first value starts at offset 12.
    out.assign(header, '\0');
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const Slot& s = slots[i];
        const auto offset = static_cast<std::uint32_t>(out.size());
        // out.data() is asked for again for each column, since appending values may move the
        // string.
        std::memcpy(out.data() + i * sizeof offset, &offset, sizeof offset);
        const unsigned char* p = buffer + s.offset;
        if (load<short>(buffer + s.nullOffset) != 0) {
            out.push_back(kNull);
            continue;
        }
        // In the cases below continue means the value is written; break leaves it to readSlot, as
        // for a positive scale.
        switch (s.type) {
            case SQL_SHORT:
                if (s.scale <= 0) {
                    appendScaled(out, load<std::int16_t>(p), s.scale);
                    continue;
                }
                break;
            case SQL_LONG:
                if (s.scale <= 0) {
                    appendScaled(out, load<std::int32_t>(p), s.scale);
                    continue;
                }
                break;
            case SQL_INT64:
                if (s.scale <= 0) {
                    appendScaled(out, load<std::int64_t>(p), s.scale);
                    continue;
                }
                break;
            case SQL_VARYING:
                // A VARCHAR starts with its two-byte length; the characters follow.
                appendText(out, reinterpret_cast<const char*>(p) + 2, load<std::uint16_t>(p));
                continue;
            case SQL_TEXT:
                appendText(out, reinterpret_cast<const char*>(p), fixedTextLength(s, p));
                continue;
            case SQL_DOUBLE:
            case SQL_D_FLOAT:
                out.push_back(kDouble);
                append(out, load<double>(p));
                continue;
            case SQL_TYPE_DATE:
                out.push_back(kDate);
                append(out, static_cast<std::int32_t>(load<ISC_DATE>(p) - kUnixEpochDayNumber));
                continue;
            case SQL_TIMESTAMP: {
                const auto ts = load<ISC_TIMESTAMP>(p);
                out.push_back(kTimestamp);
                // Widened to 64 bits before multiplying, because a single day of microseconds
                // already exceeds 32 bits.
                append(out, (std::int64_t{ts.timestamp_date} - kUnixEpochDayNumber) *
                                    kMicrosecondsPerDay +
                                std::int64_t{ts.timestamp_time} * kMicrosecondsPerTick);
                continue;
            }
            default:
                break;
        }
        appendValue(out, readSlot(s, buffer, blobs));
    }
}

Value decodeValue(const char* row, std::size_t column) {
    // Neither column nor row is checked: column must be below the number of slots the row was
    // encoded with.
    const char* p = row + load<std::uint32_t>(row + column * sizeof(std::uint32_t));
    const char* payload = p + 1;
    switch (*p) {
        case kInt:
            return load<std::int64_t>(payload);
        case kDouble:
            return load<double>(payload);
        case kDecimal:
            // The scale byte sits right behind the eight bytes of units.
            return Decimal{load<std::int64_t>(payload), payload[8]};
        case kText:
            return std::string(payload + 4, load<std::uint32_t>(payload));
        case kDate:
            return Date{std::chrono::local_days{std::chrono::days{load<std::int32_t>(payload)}}};
        case kTimestamp:
            return Timestamp{std::chrono::microseconds{load<std::int64_t>(payload)}};
        case kBool:
            return *payload != 0;
        default:
            return Null{};
    }
}

}  // namespace db::fb
