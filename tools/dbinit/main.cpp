// dbinit: creates the Dropline database named in the configuration file from the schema,
// with the first user and, on request, demo data.
#include <chrono>
#include <iostream>

#include "db/connection.h"
#include "db/error.h"
#include "host/config.h"
#include "host/password.h"
#include "host/schema/create_database.h"
#include "tools/dbinit/options.h"
#include "tools/demodata/demo_writer.h"

namespace {

int run(const dbinit::Options& options) {
    const host::Config config = host::loadConfig(options.config);
    const host::DatabaseSettings& database = config.database;
    if (options.ifMissing && host::schema::databaseExists(database)) {
        std::cout << "Database exists, nothing to do: " << database.name << std::endl;
        return 0;
    }

    const std::string password = options.adminPassword.value_or(host::generatePassword());
    {
        auto connection = host::schema::createDatabase(database, password);
        if (options.demo) {
            const auto today =
                std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
            const auto data = demodata::generate(*options.demo, today);
            try {
                demodata::writeDemoData(*connection, data);
            } catch (...) {
                host::schema::dropQuietly(*connection);  // so that a later run starts afresh
                throw;
            }
            std::cout << "Demo data: " << data.clients.size() << " clients, " << data.orders.size()
                      << " orders" << std::endl;
        }
    }
    db::shutdownFirebird();

    std::cout << "Database created: " << database.name << "\n"
              << "Login: " << host::schema::kAdminLogin << "\n";
    if (options.adminPassword) {
        std::cout << "Password: as given with --admin-password\n";
    } else {
        // Shown once: only its hash is stored.
        std::cout << "Password: " << password << "\n";
    }
    std::cout << std::flush;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    dbinit::Options options;
    try {
        options = dbinit::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const dbinit::UsageError& error) {
        std::cerr << "dbinit: " << error.what() << "\n" << dbinit::kUsage << std::endl;
        return 2;
    }
    try {
        return run(options);
    } catch (const db::Error& error) {
        std::cerr << "dbinit: ошибка базы данных: " << error.what() << std::endl;
    } catch (const std::exception& error) {
        std::cerr << "dbinit: ошибка: " << error.what() << std::endl;
    }
    return 1;
}
