#pragma once

#include <map>
#include <string>
#include <vector>

#include "web/controls/basic.h"
#include "web/controls/form.h"
#include "web/controls/menus.h"
#include "web/controls/page_control.h"
#include "web/controls/status_bar.h"
#include "web/icons.h"

namespace shell {

// The application page after sign-in: header bar with the user menu, the navigation menu
// of the role's modules, one tab per open module, and a status bar with a clock.
// "Выход" closes it, which ends the session.
class TMainForm : public web::Form {
public:
    explicit TMainForm(web::Session& session);

    // An entry of the run-time menu; `tab` is its open module's tab, if any.
    struct MenuEntry {
        std::string caption;
        int imageIndex = 0;
        std::function<void()> onClick;
        web::Tab* tab = nullptr;
    };

    web::Container& UniContainerPanel1;
    web::Button& UniSpeedButton1;
    web::Label& LabelInfo;
    web::PopupMenu& UniPopupMenu1;
    web::MenuButton& menu_btn;
    web::TreeMenu& UniTreeMenu_left;
    web::PageControl& pgMain;
    web::StatusBar& UniStatusBar1;
    web::Timer& UniTimer1;
    const web::ImageList UniNativeImageList1;

    const std::vector<MenuEntry>& dynmenu() const { return dynmenu_; }

private:
    void UniFormCreate();
    void UniFormShow();
    void UniTreeMenu_leftSelectionChange();
    void openSelectedModule();
    void pgMainChange();
    void tabClose(web::Tab& tab);
    void UniTimer1Timer();
    void UniSpeedButton1Click();
    void pop_closeClick();

    // The qryRole row (of the session module) whose menu_name is `caption`, or -1.
    int roleRowOf(const std::string& caption) const;
    // Opens the module of role row `row` for menu entry `entry` in a new tab.
    web::Tab& openModule(std::size_t entry, std::size_t row, bool closable);
    int entryOfTab(const web::Tab* tab) const;

    std::vector<MenuEntry> dynmenu_;
};

// The form's 36 named icons, indexed by a module's IMAGE_INDEX.
web::ImageList mainFormImages();

}  // namespace shell
