#pragma once

#include <array>
#include <memory>

#include "shell/lapsed_clients.h"
#include "web/controls/basic.h"
#include "web/controls/chart.h"
#include "web/controls/form.h"
#include "web/controls/text_inputs.h"

namespace host {
class TUniMainModule;
}

namespace shell {

// The home screen: whom to call today and how deliveries went this fortnight. Three titled
// panels list the clients without a purchase for one, two and three months (each client in
// one panel: the longest lapse that applies); beside the first list a chart shows the bottles
// delivered on each of the last 14 days. Nothing is read until the screen is drawn;
// "Обновить" and the search box read the three lists (one GET_CLIENTS pass each) and the
// chart again.
class Tframe_dashboard : public web::Frame {
public:
    explicit Tframe_dashboard(web::Component& parent);
    ~Tframe_dashboard() override;

    // Days the chart covers, today included.
    static constexpr int kChartDays = 14;

    web::Container& toolbar;
    web::TextEdit& undtHomeSearch;
    web::Button& btnRefresh;
    web::Panel& UniPanel1;
    web::Panel& UniPanel2;  // north: one month, with the chart
    web::Panel& UniPanel3;  // west: two months
    web::Panel& UniPanel4;  // centre: three months and more
    web::Chart& chrtDeliveries;

    // The lists of the one-, two- and three-month panels.
    LapsedClientsList& lapsed(int months) {
        return *lists_.at(static_cast<std::size_t>(months - 1));
    }

private:
    void UniFrameReady();
    void undtHomeSearchChange();
    void btnRefreshClick();
    // Reads the three lists, longest lapse first, and the chart.
    void readAll();
    void readChart();

    host::TUniMainModule& module_;
    std::array<std::unique_ptr<LapsedClientsList>, 3> lists_;
};

}  // namespace shell
