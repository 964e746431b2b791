#include "shell/u_dashboard.h"

namespace shell {
namespace {

web::Panel& titledPanel(web::Panel& owner, const char* region, const char* title,
                        const char* caption) {
    auto& panel = owner.add<web::Panel>();
    panel.setRegion(region);
    panel.setTitle(title);
    panel.setCaption(caption);
    panel.setMargin("10");
    return panel;
}

}  // namespace

Tframe_dashboard::Tframe_dashboard(web::Component& parent)
    : web::Frame(parent),
      UniPanel1(add<web::Panel>("border")),
      UniPanel2(titledPanel(UniPanel1, "north",
                            "Клиенты не сделавшие покупки за последние месяц     ",
                            "Region: West; Split: True")),
      UniPanel3(titledPanel(UniPanel1, "west",
                            "Клиенты не сделавшие покупки за последние два месяца",
                            "Region: South; Split: True")),
      UniPanel4(titledPanel(UniPanel1, "center",
                            "Клиенты не сделавшие покупки за последние три месяца",
                            "Region: Center; Split: False")) {
    setName("Tframe_dashboard");
    UniPanel1.setBackground("#FFFFFF");
    UniPanel2.setHeight("60%");
    // West and centre share the remaining 40 % of the height, half of the width each.
    UniPanel3.setWidth("50%");
    UniPanel4.setBodyPadding(10);
}

}  // namespace shell
