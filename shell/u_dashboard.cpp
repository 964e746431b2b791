/*
 * Assembles the home screen and funnels each trigger (first display, search change, refresh
 * button) into readAll. That reads the three lists in a fixed order, passing on the ids already
 * listed, and then redraws the chart. The lists and the chart share the session module's
 * connection and read transaction.
 */
#include "shell/u_dashboard.h"

#include <fmt/format.h>

#include "dataview/blank_text.h"
#include "dataview/clock.h"
#include "dataview/search_text.h"
#include "dataview/tool_button.h"
#include "host/main_module.h"
#include "shell/daily_deliveries.h"
#include "web/session.h"

namespace shell {
namespace {

web::Panel& titledPanel(web::Panel& owner, const char* region, const char* title) {
    auto& panel = owner.add<web::Panel>();
    panel.setRegion(region);
    panel.setTitle(title);
    panel.setMargin("10");
    return panel;
}

}  // namespace

Tframe_dashboard::Tframe_dashboard(web::Component& parent)
    : web::Frame(parent),
      toolbar(add<web::Container>("columns")),
      undtHomeSearch(toolbar.add<web::TextEdit>()),
      btnRefresh(dataview::toolButton(toolbar, "Обновить", "refresh", "information")),
      UniPanel1(add<web::Panel>("border")),
      UniPanel2(titledPanel(UniPanel1, "north", "Клиенты без покупок 1–2 месяца")),
      UniPanel3(titledPanel(UniPanel1, "west", "Клиенты без покупок 2–3 месяца")),
      UniPanel4(titledPanel(UniPanel1, "center", "Клиенты без покупок более 3 месяцев")),
      chrtDeliveries(UniPanel2.add<web::Chart>("bar")),
      module_(host::TUniMainModule::of(parent)) {
    setName("Tframe_dashboard");
    setLayout("border");
    toolbar.setRegion("north");
    toolbar.setHeight(40);
    undtHomeSearch.setName("undtHomeSearch");
    undtHomeSearch.setEmptyText("Поиск....");
    undtHomeSearch.setFont("", 16);
    undtHomeSearch.setMaxLength(300);  // GET_CLIENTS takes the search as varchar(300)
    // Each change event costs three procedure calls and a chart query, so the delay lets typing
    // settle first.
    undtHomeSearch.setChangeDelay(500);
    undtHomeSearch.onChange = [this] { undtHomeSearchChange(); };
    btnRefresh.onClick = [this] { btnRefreshClick(); };

    UniPanel1.setRegion("center");
    UniPanel1.setBackground("#FFFFFF");
    // The upper list and the chart take half the height; the two lists below share the other
    // half, half of the width each, so that at 768 px high each shows several rows.
    UniPanel2.setHeight("50%");
    UniPanel2.setLayout("border");
    UniPanel3.setWidth("50%");
    UniPanel4.setBodyPadding(10);

    // Position is months minus one, which lapsed() relies on: lapsed(3) returns lists_[2].
    lists_[0] = std::make_unique<LapsedClientsList>(UniPanel2, module_, 1, "grdMonth1");
    lists_[1] = std::make_unique<LapsedClientsList>(UniPanel3, module_, 2, "grdMonth2");
    lists_[2] = std::make_unique<LapsedClientsList>(UniPanel4, module_, 3, "grdMonth3");
    lists_[0]->grid().setRegion("center");

    chrtDeliveries.setName("chrtDeliveries");
    chrtDeliveries.setRegion("east");
    chrtDeliveries.setWidth("35%");
    chrtDeliveries.setTitle("Доставлено бутылей за 14 дней");
    chrtDeliveries.setSeriesColor("#1B5FBF");
    chrtDeliveries.setLastPointColor("#A9C4EB");

    // Reading waits for the ready event, so building the frame runs none of these queries.
    setOnReady([this] { UniFrameReady(); });
}

// Defined here and not in the header. The lists are members, so they go before the base class part
// and can still detach from their grids.
Tframe_dashboard::~Tframe_dashboard() = default;

void Tframe_dashboard::UniFrameReady() {
    session().withMask("Загрузка данных...", [this] { readAll(); });
}

void Tframe_dashboard::undtHomeSearchChange() {
    session().withMask("Загрузка данных...", [this] { readAll(); });
}

void Tframe_dashboard::btnRefreshClick() {
    session().withMask("Обновляю . . . ", [this] { readAll(); });
}

void Tframe_dashboard::readAll() {
    // The search goes to GET_CLIENTS as typed (a character the database cannot hold matches
    // nothing); a blank one lists everyone.
    const std::string text = undtHomeSearch.text();
    const db::Value search = dataview::searchParameter(text);
    // Grows from list to list. A client without a purchase for four months is taken by the
    // three-month list, and its id then keeps it out of the two-month and one-month lists.
    std::set<std::int64_t> longerLapse;
    // Runs backwards, from three months to one, because each list must know the ids of all longer
    // lapses before it opens. Going forwards, the one-month list would claim those clients first.
    for (auto list = lists_.rbegin(); list != lists_.rend(); ++list) {
        (*list)->highlight(dataview::isBlank(text) ? std::string{} : text);
        (*list)->open(search, longerLapse);
        (*list)->addIdsTo(longerLapse);
    }
    readChart();
}

// Labels and values stay paired by position, as both come from the same day series. A date such as
// 5 March becomes "05.03". The series ends with today, so the last label is today's; back() needs
// at least one day, which kChartDays of 14 provides.
void Tframe_dashboard::readChart() {
    const auto deliveries =
        readDailyDeliveries(module_.con(), module_.trRead, dataview::today(), kChartDays);
    std::vector<std::string> labels;
    for (const auto& day : deliveries.days) {
        labels.push_back(fmt::format("{:02}.{:02}", static_cast<unsigned>(day.day()),
                                     static_cast<unsigned>(day.month())));
    }
    // Today is still running: its bar is drawn paler and its label says so.
    labels.back() += " (идёт)";
    chrtDeliveries.setSeries("Бутыли", std::move(labels), deliveries.bottles);
}

}  // namespace shell
