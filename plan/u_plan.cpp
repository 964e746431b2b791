/*
 * Shows the deliveries of one date in three grids: the day's rows, the loads per driver and the
 * week from that date. planDate_ is the shared state: showDay and the date field set it, then
 * reload reads the plans and balances for it and refills the three tables behind the grids. A
 * search goes through fillDayRows alone, which works on the day_ and balances_ kept from the last
 * reload. Making orders writes through the module's write transaction and then reloads, so the
 * grids show the new states.
 */
#include "plan/u_plan.h"

#include <chrono>

#include "dataview/clock.h"
#include "dataview/date_text.h"
#include "dataview/error_text.h"
#include "dataview/export_file.h"
#include "dataview/tool_button.h"
#include "host/main_module.h"
#include "plan/plan_tables.h"
#include "plan/plan_workbook.h"
#include "schedule/order_making.h"
#include "web/session.h"

namespace {

using namespace std::chrono;

constexpr int kWeekDays = 7;

// Counts in sys_days, so month ends need no care: 31 January plus 1 is 1 February.
db::Date todayPlus(int count) {
    return db::Date{sys_days{dataview::today()} + days{count}};
}

// Builds the grid's columns from the table's own, so names and labels stay in one place. A column
// missing from `widths` gets 90; a hidden one is still passed on, but neither visible nor
// hideable.
std::vector<web::DataGridColumn> columnsOf(const dataview::TextTable& table,
                                           const std::map<std::string, int>& widths) {
    std::vector<web::DataGridColumn> columns;
    for (const auto& column : table.columns()) {
        web::DataGridColumn grid;
        grid.field = column.name;
        grid.title = column.label;
        const auto width = widths.find(column.name);
        grid.width = width == widths.end() ? 90 : width->second;
        grid.visible = !column.hidden;
        grid.hideable = !column.hidden;
        columns.push_back(std::move(grid));
    }
    return columns;
}

web::DataGrid& sideGrid(web::Container& side, const char* name, const char* title) {
    auto& grid = side.add<web::DataGrid>();
    grid.setName(name);
    grid.setTitle(title);
    grid.setReadOnly(true);
    grid.setPager(false);
    grid.setFitColumns(true);
    grid.setCursorMarked(false);
    return grid;
}

}  // namespace

// Members are initialised in the order the class declares them, so toolbar_ and side_ must stay
// declared before the controls built inside them. weekTable_ starts without columns because they
// depend on the days of the plan; reload sets them.
Tframe_plan::Tframe_plan(web::Component& owner)
    : web::Frame(owner),
      module_(host::TUniMainModule::of(owner)),
      dayTable_(plan::dayColumns()),
      loadTable_(plan::loadColumns()),
      weekTable_({}),
      toolbar_(add<web::Container>("columns")),
      dtPlanDate(toolbar_.add<web::DateEdit>()),
      btnToday(dataview::toolButton(toolbar_, "Сегодня", "calendar", "secondary")),
      btnTomorrow(dataview::toolButton(toolbar_, "Завтра", "calendar", "secondary")),
      undtSearch(toolbar_.add<web::TextEdit>()),
      btnMakeOrders(dataview::toolButton(toolbar_, "Сформировать заказы", "add", "primary")),
      btnExcel(dataview::toolButton(toolbar_, "Скачать в Excel", "download", "warning")),
      btnRefresh(dataview::toolButton(toolbar_, "Обновить", "refresh", "information")),
      side_(add<web::Container>("border")),
      grdLoad(sideGrid(side_, "grdLoad", "К ЗАГРУЗКЕ")),
      grdWeek(sideGrid(side_, "grdWeek", "НЕДЕЛЯ: БУТЫЛЕЙ ПО ДНЯМ")),
      grdPlan(add<web::DataGrid>()) {
    setLayout("border");
    toolbar_.setRegion("north");
    toolbar_.setHeight(40);
    dtPlanDate.setName("dtPlanDate");
    dtPlanDate.setFormat("dd.MM.yyyy");
    // Narrow enough that the whole bar fits 1366 pixels beside the open menu.
    dtPlanDate.setFieldLabel("ДАТА", 44);
    dtPlanDate.setWidth(176);
    dtPlanDate.setMargin("0 0 0 8");
    for (web::Button* day : {&btnToday, &btnTomorrow}) {
        day->setIcon({});
    }
    dtPlanDate.onChange = [this] { dtPlanDateChange(); };
    btnToday.onClick = [this] { showDay(todayPlus(0)); };
    btnTomorrow.onClick = [this] { showDay(todayPlus(1)); };
    undtSearch.setName("undtSearch");
    undtSearch.setEmptyText("Поиск....");
    undtSearch.setWidth(130);
    undtSearch.setChangeDelay(500);
    undtSearch.setClearButton(true);
    undtSearch.setMaxLength(200);
    undtSearch.onChange = [this] { undtSearchChange(); };
    btnMakeOrders.onClick = [this] { btnMakeOrdersClick(); };
    btnExcel.onClick = [this] { btnExcelClick(); };
    btnRefresh.onClick = [this] { reload(); };

    // Below the day's rows: the loads of the day beside the week, so that a heavy day shows.
    side_.setRegion("south");
    side_.setHeight(250);
    grdLoad.setRegion("west");
    grdLoad.setWidth("35%");
    grdWeek.setRegion("center");
    grdLoad.setColumns(columnsOf(loadTable_, {{plan::field::kDriver, 200}}));
    grdLoad.setSource(&loadTable_);
    grdWeek.setSource(&weekTable_);

    grdPlan.setName("grdPlan");
    grdPlan.setRegion("center");
    grdPlan.setReadOnly(true);
    grdPlan.setFitColumns(true);
    grdPlan.setPageSize(50);
    grdPlan.setEmptyText("На эту дату доставок по графику нет");
    grdPlan.setColumns(columnsOf(dayTable_, {{plan::field::kDriver, 150},
                                             {plan::field::kRegion, 120},
                                             {plan::field::kClient, 200},
                                             {plan::field::kAddress, 200},
                                             {plan::field::kPhone, 130},
                                             {plan::field::kLastOrder, 130},
                                             {plan::field::kState, 180}}));
    grdPlan.onDblClick = [this] { grdPlanDblClick(); };
    grdPlan.setSource(&dayTable_);

    // The first read comes last, when the grids are already bound to the tables it fills.
    showDay(todayPlus(1));
}

// The tables are members and are destroyed before the base Frame, while the grids are references
// to controls added to the frame. Detaching them first keeps a grid from pointing at a table that
// is gone.
Tframe_plan::~Tframe_plan() {
    grdPlan.setSource(nullptr);
    grdLoad.setSource(nullptr);
    grdWeek.setSource(nullptr);
}

// planDate_ is set before reload, which takes its date from there. The field gets ISO text, the
// same form dtPlanDateChange reads back.
void Tframe_plan::showDay(db::Date day) {
    planDate_ = day;
    dtPlanDate.setValue(boost::json::string(dataview::isoDate(day)));
    reload();
}

void Tframe_plan::reload() {
    // Both ends of the range count, hence 7 - 1: a plan date of 28 March gives a week up to 3
    // April.
    const db::Date weekEnd{sys_days{planDate_} + days{kWeekDays - 1}};
    // The week shows bottles per driver and day: no client's texts.
    schedule::Plan week = schedule::readPlan(module_.con(), module_.trRead, planDate_, weekEnd,
                                             schedule::ClientTexts::Skip);
    // Read apart from the week, with the client texts that the day's rows show and the search
    // looks through.
    day_ = schedule::readPlan(module_.con(), module_.trRead, planDate_, planDate_);
    std::vector<int> clients;
    for (const schedule::PlanRow& row : day_.rows) {
        // row.schedule is an index into the schedules of the same plan, so it must be looked up in
        // day_ and not in `week`. A client with two rows is listed twice.
        clients.push_back(day_.schedules[row.schedule].clientId);
    }
    balances_ = schedule::readBalances(module_.con(), module_.trRead, clients, planDate_);
    // Needs both day_ and balances_ of the new date, so it follows the two reads.
    fillDayRows();
    loadTable_.setRows(plan::loadRows(day_));

    // The day columns belong to this plan, so the table and then the grid get them before the rows
    // arrive.
    weekTable_.setColumns(plan::weekColumns(week));
    grdWeek.setColumns(columnsOf(weekTable_, {{plan::field::kDriver, 160}}));
    weekTable_.setRows(plan::weekRows(week));
}

// Filters and highlights by the same text, so the marks match the rows found. The loads and the
// week are left alone: they count the whole plan whatever the search says.
void Tframe_plan::fillDayRows() {
    dayTable_.setRows(plan::dayRows(day_, balances_, undtSearch.text()));
    grdPlan.setHighlight(undtSearch.text());
}

void Tframe_plan::dtPlanDateChange() {
    const auto* text = dtPlanDate.value().if_string();
    // A value that is not a string and a text that is no date end alike: the callout appears, and
    // planDate_ and the grids keep the previous day.
    const auto day = text ? dataview::isoDateOf(*text) : std::nullopt;
    if (!day) {
        session().callout(dtPlanDate, "Укажите дату плана");
        return;
    }
    planDate_ = *day;
    reload();
}

void Tframe_plan::undtSearchChange() {
    fillDayRows();
}

// Works on the whole date, not on the rows left by the search. The reload comes before the
// message, so the new states are in the grids when the count is shown.
void Tframe_plan::btnMakeOrdersClick() {
    int made = 0;
    session().withMask("Формирую заказы...", [&] {
        made = schedule::makeOrders(module_.con(), module_.trWrite,
                                    {.day = planDate_, .userId = module_.UserId});
    });
    reload();
    web::MessageBox box;
    box.title = "План доставок";
    box.message = "Создано заказов: " + std::to_string(made);
    session().messageBox(box);
}

// Exports dayTable_ as it stands, search included. With no rows, writePlanWorkbook returns nullopt
// and no file is written.
void Tframe_plan::btnExcelClick() {
    dataview::sendDownload(
        session(),
        plan::writePlanWorkbook(dayTable_, dataview::dateText(planDate_), session().cacheFolder()));
}

void Tframe_plan::grdPlanDblClick() {
    // Without rows there is no cursor row to read.
    if (dayTable_.rowCount() == 0) {
        return;
    }
    const auto& row = dayTable_.row(dayTable_.cursorRow());
    // The decision rests on the numeric state code, not on the state's display text; rows in a
    // state other than OrderGone ignore the double click.
    const int state = std::stoi(row.at(dayTable_.columnIndex(plan::field::kStateCode)));
    if (state != static_cast<int>(schedule::PlanState::OrderGone)) {
        return;
    }
    const int client = std::stoi(row.at(dayTable_.columnIndex(plan::field::kClientId)));
    makeAgainFor(client, row.at(dayTable_.columnIndex(plan::field::kClient)));
}

void Tframe_plan::makeAgainFor(int client, const std::string& name) {
    web::MessageBox box;
    box.title = "Подтверждение";
    box.message =
        "Заказ по графику клиента " + name + " на эту дату был удалён. Сформировать его снова?";
    box.confirm = true;
    // The answer is handled in a callback, so the client's id is captured by value; the name is
    // needed for the question alone. Both Yes and Ok count as consent.
    session().messageBox(box, [this, client](web::MessageResult answer) {
        if (answer != web::MessageResult::Yes && answer != web::MessageResult::Ok) {
            return;
        }
        // Differs from btnMakeOrdersClick by againForClient, which names the client whose deleted
        // order was confirmed for making again.
        const int made = schedule::makeOrders(
            module_.con(), module_.trWrite,
            {.day = planDate_, .userId = module_.UserId, .againForClient = client});
        reload();
        web::Toast toast;
        toast.title = "План доставок";
        toast.message = "Создано заказов: " + std::to_string(made);
        toast.style = "success";
        session().toast(toast);
    });
}
