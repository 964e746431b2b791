/*
 * Brings up several server processes on one shared database behind HAProxy. The constructor copies
 * a small demo database, settles a port and folder for each tag, starts the processes, and returns
 * once the proxy reports every one of them up. After that, instance() finds one by tag, start()
 * restarts it in place, and scalar() reads the database directly, past the servers.
 */
#include "tools/bench/cluster/cluster.h"

#include <stdexcept>

#include "db/statement.h"
#include "db/transaction.h"
#include "tools/bench/demo_database.h"

namespace bench {

namespace fs = std::filesystem;

Cluster::Cluster(const std::vector<std::string>& tags) {
    const fs::path file = firebird_.folder() / "cluster.fdb";
    {
        DemoDatabase demo(*sizeFromText("small"), "cluster");
        // The demo's own connection has to be closed before its file is copied.
        demo.detach();
        fs::copy_file(demo.settings().name, file);
    }
    database_ = firebird_.settings(file);
    std::vector<std::string> routes;
    for (const auto& tag : tags) {
        Instance instance{.tag = tag,
                          .port = freeLoopbackPort(),
                          .folder = firebird_.folder() / ("instance-" + tag)};
        fs::create_directories(instance.folder);
        routes.push_back(tag + "=127.0.0.1:" + std::to_string(instance.port));
        instances_.push_back(std::move(instance));
    }
    for (auto& instance : instances_) {
        start(instance);
    }
    proxy_ = std::make_unique<HaproxyProcess>(firebird_.folder(), routes);
    for (const auto& tag : tags) {
        // The ten seconds apply to each tag in turn, not to the whole cluster.
        if (!proxy_->waitFor(tag, "UP", std::chrono::seconds(10))) {
            throw std::runtime_error("HAProxy does not see instance " + tag + " up");
        }
    }
}

Cluster::~Cluster() {
    // The proxy stops first, so it never sees its instances go down; they in turn stop before the
    // members, firebird_ among them, are destroyed.
    proxy_.reset();
    for (auto& instance : instances_) {
        instance.process.reset();
    }
}

Instance& Cluster::instance(const std::string& tag) {
    for (auto& instance : instances_) {
        if (instance.tag == tag) {
            return instance;
        }
    }
    throw std::invalid_argument("no instance " + tag);
}

void Cluster::start(Instance& instance) {
    // The old process must be gone before a new one takes the same port and folder. On the first
    // start there is nothing to reset.
    instance.process.reset();
    // Values are put in as written, so strings bring their own quotes, and the line break in
    // pool_size adds pool_max as a second setting.
    const std::string config = sampleConfig({
        {"address", "\"127.0.0.1\""},
        {"port", "PORT"},
        {"trusted_proxies", "[\"127.0.0.1\"]"},
        {"instance", "\"" + instance.tag + "\""},
        {"name", "\"" + database_.database + "\""},
        {"password", "\"\""},
        // A hundred operators on one instance hold a hundred attachments.
        {"pool_size", "8\npool_max = 256"},
        {"start", "\"" + instance.folder.string() + "\""},
        {"files", "\"" DROPLINE_SOURCE_DIR "/files\""},
    });
    instance.process = std::make_unique<DroplineProcess>(fs::path(DROPLINE_BINARY_DIR) / "dropline",
                                                         instance.folder, config,
                                                         database_.password, instance.port);
}

std::int64_t Cluster::scalar(const std::string& sql) const {
    // A new connection and a read-committed transaction for each call, so the result includes what
    // the instances have committed so far. Only the first column of the first row is used.
    db::Connection connection(database_);
    db::Statement statement(connection, sql);
    db::Transaction read(connection, db::TransactionKind::ReadCommittedReadOnly);
    read.start();
    std::vector<db::Value> row;
    statement.openCursor(read).fetch(row);
    read.commit();
    return row.at(0).toInt64();
}

}  // namespace bench
