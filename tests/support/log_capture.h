#pragma once

#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <string_view>

namespace test_support {

// Keeps what is logged while it lives (the last 64 lines), in place of the default logger.
class LogCapture {
public:
    LogCapture() : previous_(spdlog::default_logger()) {
        spdlog::set_default_logger(std::make_shared<spdlog::logger>("capture", sink_));
    }
    ~LogCapture() { spdlog::set_default_logger(previous_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Lines that hold `text`.
    std::size_t count(std::string_view text) const {
        std::size_t found = 0;
        for (const auto& line : sink_->last_formatted()) {
            found += line.find(text) != std::string::npos ? 1 : 0;
        }
        return found;
    }
    bool contains(std::string_view text) const { return count(text) > 0; }

private:
    std::shared_ptr<spdlog::logger> previous_;
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_ =
        std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64);
};

}  // namespace test_support
