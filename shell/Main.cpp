/*
 * Turns the role's module rows into a navigation menu and opens each module as a tab holding a
 * frame created by name. The constructor wires the controls and then fills dynmenu_; showing the
 * form opens the first module; later selections activate the tab recorded in dynmenu_ or open a
 * new one. Tab events travel the other way and move the menu selection to the entry that owns the
 * tab. dynmenu_ is the shared state: its positions equal those of the menu items, and a tab
 * pointer must be cleared when its tab closes.
 */
#include "shell/Main.h"

#include "dataview/clock.h"
#include "host/formats.h"
#include "host/main_module.h"
#include "web/frame_registry.h"
#include "web/session.h"

namespace shell {

web::ImageList mainFormImages() {
    // Icons are addressed by position, both from this file (0, 3 and 33) and from IMAGE_INDEX in
    // the role rows, so new ones belong at the end. Repeated names such as "user" at 3 and 23 hold
    // their places; removing one would shift all that follow.
    return web::ImageList({"navicon;fa;",
                           "desktop;fa;",
                           "envelope;fa;",
                           "user",
                           "line-chart;fa;",
                           "window-close;fa;",
                           "save;fa;",
                           "edit;fa;",
                           "cut;fa;",
                           "bar-chart;fa;",
                           "pie-chart;fa;",
                           "bookmark;fa;",
                           "calendar;fa;",
                           "feed;fa;",
                           "fax;fa;",
                           "image;fa;",
                           "inbox",
                           "list-alt;fa;",
                           "users;fa;",
                           "user-plus;fa;",
                           "id-card;fa;",
                           "money;fa;",
                           "team",
                           "user",
                           "bar-chart;fa;",
                           "vcard;fa;",
                           "address-book;fa;",
                           "th-large;fa;",
                           "bed;fa;",
                           "user-md;fa;",
                           "info-circle;fa;",
                           "cubes;fa;",
                           "file-pdf-o;fa;",
                           "power",
                           "table",
                           "car;fa;"});
}

// Members are initialised in the order the class declares them. The popup menu has to precede
// menu_btn, which takes it as an argument, and the image list comes last, so icons can be used
// only in the constructor body.
TMainForm::TMainForm(web::Session& session)
    : web::Form(session),
      UniContainerPanel1(add<web::Container>("columns")),
      UniSpeedButton1(UniContainerPanel1.add<web::Button>()),
      LabelInfo(UniContainerPanel1.add<web::Label>("BrimlowWater Delivery Water v1.0 ")),
      UniPopupMenu1(add<web::PopupMenu>()),
      menu_btn(UniContainerPanel1.add<web::MenuButton>(UniPopupMenu1)),
      UniTreeMenu_left(add<web::TreeMenu>()),
      pgMain(add<web::PageControl>()),
      UniStatusBar1(add<web::StatusBar>(
          std::vector<web::StatusBar::PanelSpec>{{150, "center"}, {150, "left"}, {50, "left"}})),
      UniTimer1(add<web::Timer>(10000)),
      UniNativeImageList1(mainFormImages()) {
    setName("TMainForm");
    setPageMode(true);
    setLayout("border");
    setFont("Roboto Cn", 13);

    UniContainerPanel1.setName("UniContainerPanel1");
    UniContainerPanel1.setRegion("north");
    UniContainerPanel1.setHeight(40);
    UniContainerPanel1.setBackground("#1B5FBF");

    UniSpeedButton1.setName("UniSpeedButton1");
    UniSpeedButton1.setIcon(UniNativeImageList1.icon(0));
    UniSpeedButton1.setTheme("flat");
    UniSpeedButton1.setColor("#FFFFFF");
    UniSpeedButton1.setMargin("5 5 5 0");
    UniSpeedButton1.onClick = [this] { UniSpeedButton1Click(); };

    LabelInfo.setName("LabelInfo");
    LabelInfo.setColor("#FFFFFF");
    LabelInfo.setFont("Roboto Cn", 19, true);
    LabelInfo.setPadding("10");
    LabelInfo.setFlex(1);

    UniPopupMenu1.setName("UniPopupMenu1");
    UniPopupMenu1.addItem({"Выход" + std::string(30, ' '), UniNativeImageList1.icon(33),
                           [this] { pop_closeClick(); }});

    menu_btn.setName("menu_btn");
    menu_btn.setWidth(200);
    menu_btn.setIcon(UniNativeImageList1.icon(3));
    menu_btn.setMargin("5");

    UniTreeMenu_left.setName("UniTreeMenu_left");
    UniTreeMenu_left.setRegion("west");
    UniTreeMenu_left.setMicro(true);
    UniTreeMenu_left.setExpandedWidth(550);
    UniTreeMenu_left.onSelectionChange = [this] { UniTreeMenu_leftSelectionChange(); };

    pgMain.setName("pgMain");
    pgMain.setRegion("center");
    pgMain.onChange = [this] { pgMainChange(); };
    pgMain.onTabClose = [this](web::Tab& tab) { tabClose(tab); };

    UniStatusBar1.setName("UniStatusBar1");
    UniStatusBar1.setRegion("south");
    UniStatusBar1.setBackground("#FFFFFF");

    UniTimer1.setName("UniTimer1");
    UniTimer1.onTimer = [this] { UniTimer1Timer(); };

    onShow = [this] { UniFormShow(); };
    onCancel = [] {};  // the page has no close button; Esc does nothing
    // Runs last because it needs the icons, the user button, the tree menu and the status bar to
    // be in place.
    UniFormCreate();
}

void TMainForm::UniFormCreate() {
    auto& module = host::TUniMainModule::of(*this);
    menu_btn.setCaption(module.UserName);
    menu_btn.setMenuAlign("tr-br?");

    // qryRole stays open for the life of the form; the module look-ups search it.
    auto& qryRole = module.openRoleModules(module.RoleId);
    // The menu keeps the order of the query's rows. The loop leaves qryRole at its end, which does
    // no harm to openModule, as that reads by row number.
    for (qryRole.first(); !qryRole.eof(); qryRole.next()) {
        dynmenu_.push_back({qryRole.field("MENU_NAME").asString(),
                            qryRole.field("IMAGE_INDEX").asInteger(), nullptr, nullptr});
    }
    // This entry carries its own handler, while the module entries have none and open through the
    // selection change. It goes last: with three modules it is entry 3, and the first module stays
    // entry 0.
    dynmenu_.push_back({"Выход", 33, [this] { pop_closeClick(); }, nullptr});

    // Items are built in the order of dynmenu_, so that the index the tree menu reports can be
    // used directly as an index into dynmenu_.
    std::vector<web::MenuItem> items;
    for (const auto& entry : dynmenu_) {
        items.push_back({entry.caption, UniNativeImageList1.icon(entry.imageIndex), entry.onClick});
    }
    UniTreeMenu_left.setItems(std::move(items));
    // Fills in the clock at once instead of leaving the panel empty until the first tick.
    UniTimer1Timer();
}

void TMainForm::UniFormShow() {
    if (dynmenu_.empty()) {
        return;
    }
    // The first entry with the first item's caption, then its module row.
    const std::string caption = dynmenu_.front().caption;
    std::size_t entry = 0;
    while (dynmenu_[entry].caption != caption) {
        ++entry;
    }
    const int row = roleRowOf(caption);
    if (row < 0) {
        return;  // a role without modules has only "Выход"
    }
    // The first module's tab cannot be closed, unlike those opened from the menu. Its pointer is
    // recorded before the menu entry is selected, so a selection change arriving from that call
    // would find the tab and not open a second one.
    pgMain.setActiveTab(&openModule(entry, static_cast<std::size_t>(row), false));
    UniTreeMenu_left.select(static_cast<int>(entry));
}

void TMainForm::UniTreeMenu_leftSelectionChange() {
    try {
        openSelectedModule();
    } catch (...) {
        // The module did not open: the menu shows the active tab's entry again.
        pgMainChange();
        throw;
    }
}

void TMainForm::openSelectedModule() {
    session().withMask("Загружаю данных...", [this] {
        const int selected = UniTreeMenu_left.selected();
        // The sign is tested before the cast, since -1 would turn into a huge unsigned number. No
        // selection is a normal case: tabClose selects -1.
        if (selected < 0 || static_cast<std::size_t>(selected) >= dynmenu_.size()) {
            return;
        }
        const auto entry = static_cast<std::size_t>(selected);
        // An entry has at most one recorded tab, so selecting it again returns to the open module
        // with its state kept.
        web::Tab* target = dynmenu_[entry].tab;
        if (target == nullptr) {
            const int row = roleRowOf(dynmenu_[entry].caption);
            if (row >= 0) {
                target = &openModule(entry, static_cast<std::size_t>(row), true);
            }
        }
        pgMain.setActiveTab(target);
    });
}

// The caption and icon come from the menu entry, the frame's class name from the role row. The two
// indexes are separate: `entry` counts in dynmenu_, `row` in qryRole.
web::Tab& TMainForm::openModule(std::size_t entry, std::size_t row, bool closable) {
    web::Tab& tab = pgMain.addTab();
    tab.setCaption(dynmenu_[entry].caption);
    tab.setIcon(UniNativeImageList1.icon(dynmenu_[entry].imageIndex));
    tab.setClosable(closable);
    tab.setLayout("fit");
    auto& qryRole = host::TUniMainModule::of(*this).qryRole;
    const std::string frameName =
        qryRole.value(row, qryRole.field("FRAME_NAME").index()).toString();
    try {
        host::TUniMainModule::of(*this).frames().create(frameName, tab);
    } catch (...) {
        // No half-open module: the tab goes and the entry stays without one.
        pgMain.removeChild(tab);
        throw;
    }
    // Recorded only once the frame exists. After a failure the entry still holds null, so choosing
    // it again makes a fresh attempt instead of using a removed tab.
    dynmenu_[entry].tab = &tab;
    return tab;
}

int TMainForm::roleRowOf(const std::string& caption) const {
    const auto row = host::TUniMainModule::of(*this).qryRole.findRow("MENU_NAME", caption);
    return row ? static_cast<int>(*row) : -1;
}

// The null test matters because entries without an open module hold null too: without it, a null
// tab would match the first of them.
int TMainForm::entryOfTab(const web::Tab* tab) const {
    for (std::size_t entry = 0; entry < dynmenu_.size(); ++entry) {
        if (tab != nullptr && dynmenu_[entry].tab == tab) {
            return static_cast<int>(entry);
        }
    }
    return -1;
}

// Brings the menu in line with the active tab. With no active tab the selection stays as it is; a
// tab that no entry owns clears it through -1.
void TMainForm::pgMainChange() {
    if (const web::Tab* active = pgMain.activeTab()) {
        UniTreeMenu_left.select(entryOfTab(active));
    }
}

// Forgets the closing tab, so that the next selection of its entry opens the module anew and does
// not activate a tab that is gone.
void TMainForm::tabClose(web::Tab& tab) {
    const int entry = entryOfTab(&tab);
    if (entry >= 0) {
        dynmenu_[static_cast<std::size_t>(entry)].tab = nullptr;
    }
    // The closing tab is still included in the count here, so 1 means that none will remain and
    // the menu should show no selection.
    if (pgMain.tabCount() == 1) {
        UniTreeMenu_left.select(-1);
    }
}

void TMainForm::UniTimer1Timer() {
    UniStatusBar1.setPanelText(0, host::formatDateTime("hh:nn", dataview::now(),
                                                       host::TUniMainModule::of(*this).formats()));
}

void TMainForm::UniSpeedButton1Click() {
    UniTreeMenu_left.setMicro(!UniTreeMenu_left.micro());
}

// The result value makes no difference: the callback in showLoginThenMain ignores it and ends the
// session.
void TMainForm::pop_closeClick() {
    close(web::ModalResult::Ok);
}

}  // namespace shell
