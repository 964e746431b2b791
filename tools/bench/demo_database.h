#pragma once

// The database the benchmarks measure: a fresh embedded database with demo data in a
// temporary folder of its own, removed (with everything else put there) when the object goes.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "db/connection.h"
#include "host/config.h"
#include "tools/demodata/demo_data.h"

namespace bench {

// A named size (small | medium | large) or "CLIENTS,ORDERS", e.g. "20000,1000000".
std::optional<demodata::DemoSize> sizeFromText(std::string_view text);

class DemoDatabase {
public:
    // `tag` names the temporary folder ("dropline-<tag>-<pid>").
    DemoDatabase(const demodata::DemoSize& size, std::string_view tag);

    db::Connection& connection() { return *connection_; }
    // Detaches and attaches again, as a server started on the database would: the engine
    // then compiles procedures afresh, with the index statistics of the loaded data.
    void reattach();
    // Detaches for good, so that another process (a server) may open the file.
    void detach() { connection_.reset(); }
    const host::DatabaseSettings& settings() const { return settings_; }
    const demodata::DemoData& data() const { return data_; }
    // The day the demo orders are dated back from.
    std::chrono::sys_days today() const { return today_; }
    // A folder for the benchmark's own files.
    const std::filesystem::path& folder() const { return folder_.path; }
    // How long generating and loading the data took.
    double secondsToMake() const { return secondsToMake_; }

private:
    // `started`: before the data is generated, which the members' initialisers do.
    DemoDatabase(const demodata::DemoSize& size, std::string_view tag,
                 std::chrono::steady_clock::time_point started);

    struct TemporaryFolder {
        explicit TemporaryFolder(std::filesystem::path folder);
        ~TemporaryFolder();
        TemporaryFolder(const TemporaryFolder&) = delete;
        TemporaryFolder& operator=(const TemporaryFolder&) = delete;
        std::filesystem::path path;
    };

    TemporaryFolder folder_;  // first: removed after the attachment is gone
    host::DatabaseSettings settings_;
    std::chrono::sys_days today_;
    demodata::DemoData data_;
    std::unique_ptr<db::Connection> connection_;
    double secondsToMake_ = 0;
};

// The database a benchmark measures: a fresh demo database of a size (see sizeFromText) or
// an existing database file (e.g. made by `dbinit --demo-clients 20000 --demo-orders
// 1000000`).
class MeasuredDatabase {
public:
    MeasuredDatabase(const std::string& sizeOrFile, std::string_view tag);

    db::Connection& connection() { return demo_ ? demo_->connection() : *file_; }
    // The file, for a second attachment of its own.
    const std::string& path() const { return path_; }
    // A folder for the benchmark's own files.
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::unique_ptr<DemoDatabase> demo_;
    std::unique_ptr<db::Connection> file_;
    std::string path_;
    std::filesystem::path folder_;
};

}  // namespace bench
