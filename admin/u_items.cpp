/*
 * Builds the goods and services list on the shared register frame and places a collapsible
 * settings panel beside it. goodsList supplies the queries, captions and columns the base class
 * works from, while the panel's controls are bound through dsSettings to qrySettings, a query
 * separate from the list's own. The constructor readies the settings row for editing; collapsing
 * the panel then checks, saves and closes it, and the next expand opens it again.
 */
#include "admin/u_items.h"

#include "admin/list_session.h"
#include "admin/u_edtitem.h"

namespace {

using dataview::actionsColumn;
using dataview::alwaysShown;
using dataview::listColumn;

dataview::ReferenceList goodsList() {
    dataview::ReferenceList list;
    list.pictureUrl = "dropline/files/cubes.png";
    list.pictureWidth = 50;
    list.addName = "btnAdd";
    list.addCaption = "Добавить товар и услуги";
    list.openSql =
        "select * from v_goods\n"
        "order by id";
    // The condition is joined to the fixed text by plain concatenation, so the space after "where"
    // must stay.
    list.searchSql =
        "select *\n"
        "  from v_goods\n"
        " where " +
        dataview::searchCondition({"nm"});
    list.fullSql = "select * from v_goods order by id";
    // The field names refer to v_goods, which the open, search and full queries all select whole;
    // a column renamed in the view must be renamed here too.
    list.columns = {listColumn("ID", "ИД ТОВАР", 60),
                    listColumn("NM", "НАЗВАНИЕ", 140),
                    listColumn("SHNM", " СОКРАЩЕН. НАЗВАНИЕ", 140),
                    listColumn("QTY", " БУТЫЛЬ", 100),
                    listColumn("PRICE", " ЦЕНА", 86),
                    listColumn("CRTIME", " ДАТА ДОБАВЛЕНИЕ", 125),
                    listColumn("CRTUSRNM", " КТО ДОБАВИЛ", 125),
                    listColumn("EDTIME", "ДАТА ИЗМЕНЕНИЯ", 125),
                    listColumn("UPDUSRNM", " КТО ИЗМЕНИЛ", 125),
                    alwaysShown(listColumn("STSNM", " СОСТОЯНИЯ", 64)),
                    actionsColumn()};
    return list;
}

// A settings field with its caption above it, filling the panel's width.
template <typename Control>
Control& settingsField(web::Panel& panel, dataview::QueryDataSource& source, const char* field,
                       const char* name, const char* caption, int top) {
    auto& label = panel.add<web::Label>(caption);
    label.setPosition(10, top);
    auto& control = panel.add<Control>(source, field);
    control.setName(name);
    // The box starts 20 below its caption and is 28 high, so a field at top 70 has its box from 90
    // to 118, clear of the next caption at 130.
    control.setPosition(10, top + 20);
    control.setWidth(280);
    control.setHeight(28);
    control.setSelectOnFocus(true);
    return control;
}

}  // namespace

// Members are built in the order the class declares them: the query before its data source, and
// both the source and the panel before the fields that take them. requiredSettings_ comes last
// because it keeps pointers to two of those fields; the address is not in it and may stay blank.
Tframe_items::Tframe_items(web::Component& owner)
    : ReferenceListFrame(owner, admin::listSession(owner), goodsList()),
      module(host::TUniMainModule::of(owner)),
      qrySettings(module.con(), module.trRead),
      dsSettings(qrySettings),
      UniPanel2(add<web::Panel>("absolute")),
      undbdtCOMPANY_NM(settingsField<web::DBEdit>(UniPanel2, dsSettings, "COMPANY_NM",
                                                  "undbdtCOMPANY_NM", "Название организации", 10)),
      undbdtADDRESS(settingsField<web::DBEdit>(UniPanel2, dsSettings, "ADDRESS", "undbdtADDRESS",
                                               "Адрес организации", 70)),
      undbfrmtdnmbrdtPRICE(settingsField<web::DBFormattedNumberEdit>(
          UniPanel2, dsSettings, "PRICE", "undbfrmtdnmbrdtPRICE", "Цена по умолчанию", 130)),
      undbchckbxDRIVER_OTHER_DAYS(UniPanel2.add<web::DBCheckBox>(
          dsSettings, "DRIVER_OTHER_DAYS", "Водители отмечают доставку не только за сегодня")),
      requiredSettings_{{&undbdtCOMPANY_NM, "Не заполнена название"},
                        {&undbfrmtdnmbrdtPRICE, "Не заполнена цена"}} {
    setName("Tframe_items");
    UniPanel2.setName("UniPanel2");
    UniPanel2.setTitle("Доп настройки");
    UniPanel2.setRegion("west");
    UniPanel2.setWidth(306);
    UniPanel2.setCollapsible(true);
    UniPanel2.setCollapsed(true);
    // Attached after the initial collapsed state is set, so setting that state cannot run the save
    // on a query not yet opened.
    UniPanel2.onExpand = [this] { UniPanel2Expand(); };
    UniPanel2.onCollapse = [this] { UniPanel2Collapse(); };
    undbchckbxDRIVER_OTHER_DAYS.setName("undbchckbxDRIVER_OTHER_DAYS");
    undbchckbxDRIVER_OTHER_DAYS.setPosition(10, 190);
    undbchckbxDRIVER_OTHER_DAYS.setWidth(280);
    undbfrmtdnmbrdtPRICE.setDecimalSeparator(",");
    undbfrmtdnmbrdtPRICE.setThousandSeparator(" ");
    undbfrmtdnmbrdtPRICE.setDecimals(2);

    qrySettings.setSql("select * from tbl_setting");
    qrySettings.setKeyFields("ID");
    qrySettings.setUpdatingTable("TBL_SETTING");
    // The settings row is the one row of the table; a table without it gets it.
    qrySettings.onNewRecord = [](db::Query& query) { query.field("ID").setValue(1); };
    // Edits are held in the query until UniPanel2Collapse hands it to the write protocol with
    // trWrite; the query itself reads on trRead.
    qrySettings.setCachedUpdates(true);
    // Opens the row at once although the panel starts collapsed, so the bound fields have data
    // from the start. It must follow the SQL, key and onNewRecord setup, since an empty table
    // makes it append a row.
    UniPanel2Expand();
}

void Tframe_items::openEditor(std::optional<int> id) {
    showEditor<Tfrmedtitem>(id);
}
