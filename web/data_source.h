#pragma once

#include <boost/json.hpp>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace web {

// A dataset as data-aware controls see it: a current row with named fields, the rows of a
// list, and a signal when anything changed. The framework knows nothing of the database;
// an adapter outside web/ implements this over a real dataset.
//
// Values travel as JSON: null, whole and fractional numbers, text, booleans; dates as
// "yyyy-mm-dd" and timestamps as "yyyy-mm-ddThh:mm:ss".
class DataSource {
public:
    using Listener = std::function<void()>;

    // Keeps a listener registered while it lives; harmless when the source went first.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&&) noexcept = default;
        Subscription& operator=(Subscription&& other) noexcept;
        ~Subscription();
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;

    private:
        friend class DataSource;
        struct Registry;
        Subscription(std::weak_ptr<Registry> registry, int id);
        void release();
        std::weak_ptr<Registry> registry_;
        int id_ = 0;
    };

    DataSource();
    virtual ~DataSource();
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    // True when there is a current row to show.
    virtual bool hasRecord() const = 0;
    // True while the current row is being edited or inserted.
    virtual bool editing() const = 0;
    // The current row's value of `field`.
    virtual boost::json::value fieldValue(std::string_view field) const = 0;
    // The current row's display text of `field`.
    virtual std::string fieldText(std::string_view field) const = 0;
    // The longest text `field` holds, in characters; 0 when it has no such limit.
    virtual std::size_t fieldMaxLength(std::string_view /*field*/) const { return 0; }
    // The smallest and largest whole number `field` holds; none for other fields.
    struct NumberRange {
        std::int64_t lowest;
        std::int64_t highest;
    };
    virtual std::optional<NumberRange> fieldRange(std::string_view /*field*/) const {
        return std::nullopt;
    }
    // Writes user input into the current row, starting an edit when the row is browsed.
    virtual void setFieldValue(std::string_view field, const boost::json::value& value) = 0;

    // The rows, for lists: count, and a value or display text of any row (0-based).
    virtual std::size_t rowCount() const = 0;
    virtual boost::json::value rowValue(std::size_t row, std::string_view field) const = 0;
    virtual std::string rowText(std::size_t row, std::string_view field) const = 0;

    // Calls `listener` after every change of rows, cursor, state or values.
    [[nodiscard]] Subscription subscribe(Listener listener);

protected:
    // Adapters call this when their dataset changed.
    void notifyChanged();

private:
    std::shared_ptr<Subscription::Registry> registry_;
};

}  // namespace web
