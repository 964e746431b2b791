#pragma once

// The reference for db_fetch_bench: the orders register statement run and fetched over the
// Firebird OO API with nothing around it, each row's buffer only read.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace bench {

struct BareFetchResult {
    std::uint64_t rows = 0;
    // Bytes of the values as the API delivers them: a fixed-size value its size, a VARCHAR
    // its actual length, NULL nothing.
    std::uint64_t rawBytes = 0;
    std::uint64_t checksum = 0;  // keeps the reads from being optimised away
};

// One attachment (charset UTF8) and one read-committed read-only transaction, kept for
// every run.
class BareFetch {
public:
    BareFetch(const std::string& database, const std::string& user);
    ~BareFetch();
    BareFetch(const BareFetch&) = delete;
    BareFetch& operator=(const BareFetch&) = delete;

    // Prepares `sql` (with `:name` markers), binds the orders register's parameters (date
    // range, no search text, every payment type), executes and fetches every row.
    BareFetchResult run(const std::string& sql, std::chrono::year_month_day from,
                        std::chrono::year_month_day to);

private:
    struct Handles;
    std::unique_ptr<Handles> handles_;
};

}  // namespace bench
