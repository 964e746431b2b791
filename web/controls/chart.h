#pragma once

#include <string>
#include <vector>

#include "web/component.h"

namespace web {

// A chart of one series of numbers over labelled points, drawn in the browser with Chart.js.
// It fills its box and follows its size (and so the window's).
class Chart : public Component {
public:
    // `kind`: "bar" or "line".
    explicit Chart(Component& parent, std::string kind = "bar");

    // The points' labels and the series' values, one per label, under the series' name.
    void setSeries(std::string name, std::vector<std::string> labels, std::vector<double> values);
    std::vector<std::string> labels() const;
    std::vector<double> values() const;
    // Colour of the bars or the line, "#RRGGBB".
    void setSeriesColor(std::string color) { set("seriesColor", std::move(color)); }
    // Colour of the last bar or point alone, for a point still in the making (empty: the
    // series colour).
    void setLastPointColor(std::string color) { set("lastColor", std::move(color)); }
    // Title drawn above the chart (empty: none).
    void setTitle(std::string title) { set("title", std::move(title)); }
};

}  // namespace web
