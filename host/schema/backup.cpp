/*
 * Makes a time-stamped backup of a Firebird database by running the gbak tool as a child process.
 * backupDatabase settles the database's path, asking the server for it when the database is
 * remote, names the backup beside that file and hands the arguments to runGbak. That function
 * passes the credentials through the environment, collects the child's output through a Pipe and
 * waits for it to end; a failed run becomes a SchemaError carrying that output.
 */
#include "host/schema/backup.h"

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "db/statement.h"
#include "db/transaction.h"
#include "host/schema/create_database.h"

extern char** environ;

namespace host::schema {

namespace {

// Both ends of a pipe, closed on destruction.
struct Pipe {
    int ends[2] = {-1, -1};
    Pipe() {
        if (::pipe(ends) != 0) {
            throw SchemaError("Не удалось запустить gbak: нет канала для его вывода");
        }
    }
    ~Pipe() {
        closeEnd(0);
        closeEnd(1);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    void closeEnd(int which) {
        if (ends[which] >= 0) {
            ::close(ends[which]);
            // Marks the end as closed, so that the destructor or a second call does not close a
            // descriptor number that may since belong to something else.
            ends[which] = -1;
        }
    }
};

// Runs gbak with `arguments` and the database user in its environment; throws SchemaError
// with its output when it fails.
void runGbak(const std::vector<std::string>& arguments, const DatabaseSettings& settings) {
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string_view entry(*variable);
        // Inherited credentials are left out, so gbak sees only those of the settings; with an
        // empty password it gets no ISC_PASSWORD at all.
        if (!entry.starts_with("ISC_USER=") && !entry.starts_with("ISC_PASSWORD=")) {
            environment.emplace_back(entry);
        }
    }
    environment.push_back("ISC_USER=" + settings.user);
    if (!settings.password.empty()) {
        environment.push_back("ISC_PASSWORD=" + settings.password);
    }
    std::vector<char*> argv{const_cast<char*>("gbak")};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    // These pointers lead into `environment`, so it must not grow after this; adding an entry
    // could move the strings.
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    Pipe output;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output.ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output.ends[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, output.ends[0]);
    pid_t pid = 0;
    // The backup holds the password hashes: readable by the owner and group only, as the
    // database file is. (dbinit runs one thread, so the process-wide mask is safe to swap.)
    const mode_t mask = ::umask(0007);
    const int spawned = posix_spawnp(&pid, "gbak", &actions, nullptr, argv.data(), envp.data());
    ::umask(mask);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to go, or the read below would never see the end of
    // the output.
    output.closeEnd(1);
    if (spawned != 0) {
        throw SchemaError("Не удалось запустить gbak (пакет firebird3.0-utils)");
    }
    std::string text;
    char buffer[4096];
    // Reads to the end before waiting: a child blocked on a full pipe would never exit.
    for (ssize_t n; (n = ::read(output.ends[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
        } else if (errno != EINTR) {
            break;
        }
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
            text.pop_back();
        }
        throw SchemaError(fmt::format("Резервная копия не сделана, gbak: {}", text));
    }
}

std::string timeStamp() {
    // Whole seconds keep a fraction out of %S; the time is UTC.
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    return fmt::format("{:%Y%m%d-%H%M%S}", now);
}

// The database file's path as the server knows it.
std::filesystem::path serverFilePath(const DatabaseSettings& settings) {
    db::Connection connection(connectionSettings(settings));
    db::Transaction transaction(connection, db::TransactionKind::ReadCommittedReadOnly);
    db::Statement name(connection, "select MON$DATABASE_NAME from MON$DATABASE");
    transaction.start();
    std::vector<db::Value> row;
    name.openCursor(transaction).fetch(row);
    transaction.commit();
    return row.at(0).toString();
}

}  // namespace

std::filesystem::path backupDatabase(const DatabaseSettings& settings) {
    const bool remote = settings.isRemote();
    const std::filesystem::path file =
        remote ? serverFilePath(settings) : std::filesystem::path(settings.name);
    auto backup = file;
    // For /data/base.fdb this gives /data/base-, the time stamp and .fbk, in the same folder.
    backup.replace_filename(fmt::format("{}-{}.fbk", file.stem().string(), timeStamp()));
    std::vector<std::string> arguments{"-b"};
    if (remote) {
        // Takes the name up to its first colon: srv:main leads to srv:service_mgr. With -se the
        // work runs on the server, where both paths are then resolved.
        const std::string server = settings.name.substr(0, settings.name.find(':'));
        arguments.insert(arguments.end(), {"-se", server + ":service_mgr"});
    }
    arguments.insert(arguments.end(), {file.string(), backup.string()});
    runGbak(arguments, settings);
    return backup;
}

}  // namespace host::schema
