/*
 * Makes or opens the database that a benchmark runs on. Text that parses as a size gives a fresh
 * database: a folder is created, the data is generated in memory, then the schema, the rows and
 * the index statistics go in over one connection. Any other text must name an existing file, which
 * is attached as it is and not removed afterwards. Both routes fill in the same path and working
 * folder, so callers need not know which one was taken.
 */
#include "tools/bench/demo_database.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

#include "host/schema/create_database.h"
#include "host/schema/index_statistics.h"
#include "tools/demodata/demo_writer.h"

namespace bench {

std::optional<demodata::DemoSize> sizeFromText(std::string_view text) {
    if (const auto comma = text.find(','); comma != std::string_view::npos) {
        const std::string clients(text.substr(0, comma));
        const std::string orders(text.substr(comma + 1));
        // atoi gives 0 for text without a leading number, so "x,5" is refused here, while "20,0"
        // passes: clients without orders are allowed.
        const int clientCount = std::atoi(clients.c_str());
        const int orderCount = std::atoi(orders.c_str());
        if (clientCount <= 0 || orderCount < 0) {
            return std::nullopt;
        }
        return demodata::DemoSize{clientCount, orderCount};
    }
    return demodata::sizeByName(text);
}

DemoDatabase::TemporaryFolder::TemporaryFolder(std::filesystem::path folder)
    : path(std::move(folder)) {
    std::filesystem::create_directories(path);
}

DemoDatabase::TemporaryFolder::~TemporaryFolder() {
    // The error code overload reports a failed removal without throwing, since an exception
    // leaving a destructor would end the process.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

DemoDatabase::DemoDatabase(const demodata::DemoSize& size, std::string_view tag)
    : DemoDatabase(size, tag, std::chrono::steady_clock::now()) {}

DemoDatabase::DemoDatabase(const demodata::DemoSize& size, std::string_view tag,
                           std::chrono::steady_clock::time_point started)
    : folder_(std::filesystem::temp_directory_path() /
              fmt::format("dropline-{}-{}", tag, ::getpid())),
      today_(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())),
      data_(demodata::generate(size, today_)) {
    settings_.name = (folder_.path / "bench.fdb").string();
    settings_.user = "SYSDBA";
    connection_ = host::schema::createDatabase(settings_, "Bench-pw-1");
    demodata::writeDemoData(*connection_, data_);
    host::schema::refreshIndexStatistics(*connection_);  // as the server does at its start
    secondsToMake_ =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

void DemoDatabase::reattach() {
    // The old attachment must close before the new one opens. References taken earlier from
    // connection() dangle after this.
    connection_.reset();
    connection_ = std::make_unique<db::Connection>(host::schema::connectionSettings(settings_));
}

MeasuredDatabase::MeasuredDatabase(const std::string& sizeOrFile, std::string_view tag) {
    // Sizes are tried first, so a file whose name also reads as a size needs a path such as
    // "./large".
    if (const auto size = sizeFromText(sizeOrFile)) {
        demo_ = std::make_unique<DemoDatabase>(*size, tag);
        path_ = demo_->settings().name;
        folder_ = demo_->folder();
        return;
    }
    if (!std::filesystem::is_regular_file(sizeOrFile)) {
        throw std::invalid_argument("no such size or database file: " + sizeOrFile);
    }
    db::ConnectionSettings settings;
    settings.database = sizeOrFile;
    settings.user = "SYSDBA";
    file_ = std::make_unique<db::Connection>(settings);
    path_ = sizeOrFile;
    folder_ = std::filesystem::temp_directory_path();
}

}  // namespace bench
