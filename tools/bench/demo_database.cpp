#include "tools/bench/demo_database.h"

#include <fmt/format.h>
#include <unistd.h>

#include <system_error>

#include "host/schema/create_database.h"
#include "tools/demodata/demo_writer.h"

namespace bench {

DemoDatabase::TemporaryFolder::TemporaryFolder(std::filesystem::path folder)
    : path(std::move(folder)) {
    std::filesystem::create_directories(path);
}

DemoDatabase::TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

DemoDatabase::DemoDatabase(const demodata::DemoSize& size, std::string_view tag)
    : folder_(std::filesystem::temp_directory_path() /
              fmt::format("dropline-{}-{}", tag, ::getpid())),
      today_(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())),
      data_(demodata::generate(size, today_)) {
    settings_.name = (folder_.path / "bench.fdb").string();
    settings_.user = "SYSDBA";
    connection_ = host::schema::createDatabase(settings_, "Bench-pw-1");
    demodata::writeDemoData(*connection_, data_);
}

void DemoDatabase::reattach() {
    connection_.reset();
    connection_ = std::make_unique<db::Connection>(host::schema::connectionSettings(settings_));
}

}  // namespace bench
