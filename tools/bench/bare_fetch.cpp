/*
 * Runs one statement straight through the Firebird interfaces and adds up what comes back, as a
 * floor to measure other fetch code against. The constructor attaches and starts the transaction
 * that each run then shares. A run rewrites the named parameters to positions, fills a raw input
 * message by the offsets in the metadata, and walks the output buffer row by row. API errors
 * surface as exceptions through the Status wrapper, and Ref frees the interfaces on the way out.
 */
#include "tools/bench/bare_fetch.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <cstring>
#include <stdexcept>
#include <vector>

#include "db/sql_text.h"

namespace bench {
namespace {

using Firebird::IStatus;
using Firebird::ThrowStatusWrapper;

Firebird::IMaster* master() {
    return Firebird::fb_get_master_interface();
}

// Releases a reference-counted Firebird interface, disposes the others.
struct Releaser {
    // Which call applies is settled at compile time: the requires expression tests whether T has
    // release(), so one deleter serves both kinds of interface.
    template <typename T>
    void operator()(T* p) const {
        if constexpr (requires { p->release(); }) {
            p->release();
        } else {
            p->dispose();
        }
    }
};
template <typename T>
using Ref = std::unique_ptr<T, Releaser>;

// A status that throws Firebird::FbException on failure; disposes its IStatus.
class Status {
public:
    Status() : status_(master()->getStatus()), wrapper_(status_) {}
    ~Status() { status_->dispose(); }
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;
    // Overloaded so that &status can be passed wherever the API expects a status pointer; it
    // yields the throwing wrapper, not the address of this object.
    ThrowStatusWrapper* operator&() { return &wrapper_; }

private:
    // Must stay declared before wrapper_, which is constructed from it.
    IStatus* status_;
    ThrowStatusWrapper wrapper_;
};

ISC_DATE encodeDate(std::chrono::year_month_day day) {
    return master()->getUtilInterface()->encodeDate(static_cast<int>(day.year()),
                                                    static_cast<unsigned>(day.month()),
                                                    static_cast<unsigned>(day.day()));
}

// Writes text into a message field in the layout of its type. A VARCHAR gets a two-byte length and
// then the characters, so "%%" is stored as the number 2 and two bytes; a CHAR gets the characters
// padded with blanks to the full length. The length does not count the two-byte prefix.
void putText(unsigned char* field, unsigned type, unsigned length, std::string_view text) {
    if (text.size() > length) {
        throw std::runtime_error("parameter text too long for its field");
    }
    if (type == SQL_VARYING) {
        const auto size = static_cast<std::uint16_t>(text.size());
        std::memcpy(field, &size, 2);
        std::memcpy(field + 2, text.data(), text.size());
    } else if (type == SQL_TEXT) {
        std::memset(field, ' ', length);
        std::memcpy(field, text.data(), text.size());
    } else {
        throw std::runtime_error("unexpected parameter type for a text");
    }
}

}  // namespace

struct BareFetch::Handles {
    Status status;
    Ref<Firebird::IAttachment> attachment;
    Ref<Firebird::ITransaction> transaction;

    ~Handles() {
        // Ending with errors ignored: the benchmark is finished by then.
        Firebird::CheckStatusWrapper quiet(master()->getStatus());
        // The transaction has to end before its attachment is detached. A successful commit also
        // releases the interface, so the Ref gives up its pointer to avoid a second release; after
        // an error the Ref still owns it and releases it.
        if (transaction) {
            transaction->commit(&quiet);
            if (!(quiet.getState() & IStatus::STATE_ERRORS)) {
                transaction.release();
            }
        }
        if (attachment) {
            // Clears what the commit may have left, so that the check below sees only the outcome
            // of the detach.
            quiet.init();
            attachment->detach(&quiet);
            if (!(quiet.getState() & IStatus::STATE_ERRORS)) {
                attachment.release();
            }
        }
        quiet.dispose();
    }
};

BareFetch::BareFetch(const std::string& database, const std::string& user)
    : handles_(std::make_unique<Handles>()) {
    // handles_ is complete by now, so if a later step throws, its destructor still detaches
    // whatever was attached.
    auto& status = handles_->status;
    Ref<Firebird::IXpbBuilder> dpb(master()->getUtilInterface()->getXpbBuilder(
        &status, Firebird::IXpbBuilder::DPB, nullptr, 0));
    dpb->insertString(&status, isc_dpb_user_name, user.c_str());
    dpb->insertString(&status, isc_dpb_lc_ctype, "UTF8");
    Ref<Firebird::IProvider> provider(master()->getDispatcher());
    handles_->attachment.reset(provider->attachDatabase(
        &status, database.c_str(), dpb->getBufferLength(&status), dpb->getBuffer(&status)));
    // With rec_version a row that has an uncommitted change is read in its last committed version
    // instead of raising a conflict.
    const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed,
                                 isc_tpb_rec_version, isc_tpb_nowait};
    handles_->transaction.reset(handles_->attachment->startTransaction(&status, sizeof tpb, tpb));
}

// Defined here because unique_ptr needs the complete Handles to destroy it.
BareFetch::~BareFetch() = default;

BareFetchResult BareFetch::run(const std::string& sql, std::chrono::year_month_day from,
                               std::chrono::year_month_day to) {
    auto& status = handles_->status;
    const db::RewrittenSql rewritten = db::rewriteParameters(sql);
    // Length 0 means the SQL ends at its null character, and 3 is the SQL dialect. The flag
    // fetches the metadata along with the prepare.
    Ref<Firebird::IStatement> statement(handles_->attachment->prepare(
        &status, handles_->transaction.get(), 0, rewritten.sql.c_str(), 3,
        Firebird::IStatement::PREPARE_PREFETCH_METADATA));

    Ref<Firebird::IMessageMetadata> input(statement->getInputMetadata(&status));
    std::vector<unsigned char> in(input->getMessageLength(&status));
    for (unsigned i = 0; i < input->getCount(&status); ++i) {
        unsigned char* field = in.data() + input->getOffset(&status, i);
        auto* null = reinterpret_cast<short*>(in.data() + input->getNullOffset(&status, i));
        // The lowest bit of the type only says that the field is nullable; clearing it turns 449
        // into 448, SQL_VARYING.
        const unsigned type = input->getType(&status, i) & ~1u;
        const unsigned length = input->getLength(&status, i);
        // slots maps each position to an index in names, so a name that is used twice fills both
        // of its positions.
        const std::string& name = rewritten.names.at(rewritten.slots.at(i));
        *null = 0;
        if (name == "P_EDTFROM" || name == "P_EDTEDTTOO") {
            if (type != SQL_TYPE_DATE) {
                throw std::runtime_error("unexpected type of " + name);
            }
            const ISC_DATE date = encodeDate(name == "P_EDTFROM" ? from : to);
            std::memcpy(field, &date, sizeof date);
        } else if (name == "P_SEARCHEDIT") {
            *null = -1;
        } else if (name == "P_TYPE_PAYMENT") {
            putText(field, type, length, "%%");
        } else {
            throw std::runtime_error("unexpected parameter " + name);
        }
    }

    Ref<Firebird::IMessageMetadata> output(statement->getOutputMetadata(&status));
    const unsigned columns = output->getCount(&status);
    struct Column {
        unsigned offset, nullOffset, type, length;
    };
    // Read once before the loop, so that no metadata call is made for each value.
    std::vector<Column> layout;
    for (unsigned i = 0; i < columns; ++i) {
        layout.push_back({output->getOffset(&status, i), output->getNullOffset(&status, i),
                          output->getType(&status, i) & ~1u, output->getLength(&status, i)});
    }
    std::vector<unsigned char> out(output->getMessageLength(&status));

    BareFetchResult result;
    Ref<Firebird::IResultSet> cursor(statement->openCursor(
        &status, handles_->transaction.get(), input.get(), in.data(), output.get(), 0));
    // Each fetch overwrites the same buffer. The loop ends when there are no more rows; an error
    // throws instead.
    while (cursor->fetchNext(&status, out.data()) == IStatus::RESULT_OK) {
        ++result.rows;
        for (const Column& column : layout) {
            short null;
            std::memcpy(&null, out.data() + column.nullOffset, sizeof null);
            if (null) {
                continue;
            }
            const unsigned char* value = out.data() + column.offset;
            // A CHAR counts with its padding, a VARCHAR by its prefix: "abc" in a VARCHAR(20) adds
            // 3 bytes, not 20, and 97 + 99 = 196 to the checksum.
            unsigned size = column.length;
            if (column.type == SQL_VARYING) {
                std::uint16_t actual;
                std::memcpy(&actual, value, 2);
                size = actual;
                value += 2;
            }
            result.rawBytes += size;
            // An empty value has no first or last byte, and size - 1 would wrap around.
            result.checksum += size == 0 ? 0u : value[0] + value[size - 1];
        }
    }
    // If this throws, the Ref still holds the cursor and releases it.
    cursor->close(&status);
    cursor.release();  // close() released it
    return result;
}

}  // namespace bench
