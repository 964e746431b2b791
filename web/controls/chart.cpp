/*
 * Holds a chart's data as JSON properties and converts them back to C++ vectors on request. The
 * property set is the only copy, so the readers return what setSeries last wrote.
 */
#include "web/controls/chart.h"

#include <stdexcept>

#include "web/wire.h"

namespace web {

// The empty arrays let labels() and values() work before any setSeries call, as their at() lookup
// throws on a missing key.
Chart::Chart(Component& parent, std::string kind) : Component(parent, wire::type::Chart) {
    set("kind", std::move(kind));
    set("labels", boost::json::array{});
    set("values", boost::json::array{});
}

void Chart::setSeries(std::string name, std::vector<std::string> labels,
                      std::vector<double> values) {
    // Checked before any property is touched, so a mismatch such as three labels with two values
    // leaves the previous series whole.
    if (labels.size() != values.size()) {
        throw std::invalid_argument("a chart needs one value per label");
    }
    boost::json::array labelArray;
    for (auto& label : labels) {
        labelArray.emplace_back(label);
    }
    boost::json::array valueArray;
    for (const double value : values) {
        valueArray.emplace_back(value);
    }
    set("series", std::move(name));
    set("labels", std::move(labelArray));
    set("values", std::move(valueArray));
}

std::vector<std::string> Chart::labels() const {
    std::vector<std::string> result;
    for (const auto& label : properties().at("labels").as_array()) {
        result.emplace_back(label.as_string());
    }
    return result;
}

std::vector<double> Chart::values() const {
    std::vector<double> result;
    for (const auto& value : properties().at("values").as_array()) {
        result.push_back(value.to_number<double>());
    }
    return result;
}

}  // namespace web
