// The commands of the orders register that change orders: new, edit and delete; and the
// deleted orders.
#include "db/statement.h"
#include "db/write_protocol.h"
#include "host/main_module.h"
#include "orders/UFilterClient.h"
#include "orders/u_deleted_orders.h"
#include "orders/u_edtorder.h"
#include "orders/u_orders.h"
#include "web/session.h"

void Tframe_orders::btnAddClick() {
    openOrderEditor(std::nullopt);
}

// With an empty list there is no current row to take an ID from, so the click does nothing.
void Tframe_orders::btnEditClick() {
    if (qryOrders.isEmpty()) {
        return;
    }
    openOrderEditor(qryOrders.field("ID").asInteger());
}

// Both buttons come through here: an id selects prepareOrder, no id selects prepareNewOrder. The
// search callback and the order are set before showEditor runs.
void Tframe_orders::openOrderEditor(std::optional<int> id) {
    auto& editor = session().form<orders::Tfrmedtorder>();
    // The editor's client search button opens the session's client search dialog.
    editor.showClientSearch = [this](std::function<void(web::ModalResult)> done) {
        session().form<TfrmSeachClient>().showModal(std::move(done));
    };
    if (id) {
        editor.prepareOrder(*id);
    } else {
        editor.prepareNewOrder();
    }
    // The list is not touched here. afterOrderEditor decides what happens to it from the key the
    // editor reports.
    editor.showEditor([this](std::optional<std::int32_t> savedKey) { afterOrderEditor(savedKey); });
}

void Tframe_orders::afterOrderEditor(std::optional<std::int32_t> savedKey) {
    // No key means there is no saved order to show, so the fetched rows and the cursor stay as
    // they are.
    if (!savedKey) {
        return;
    }
    // The re-read must come before locate: a newly added order is not among the rows fetched
    // earlier.
    qryOrders.refresh();
    qryOrders.locate("ID", *savedKey);
}

void Tframe_orders::btnDelClick() {
    if (qryOrders.isEmpty()) {
        return;
    }
    // The id is taken now: moving the cursor before answering does not change it.
    const int id = qryOrders.field("ID").asInteger();
    web::MessageBox box;
    box.title = "Подтверждение";
    box.message = "Вы уверены,что хотите удалить заявку под договор номером " +
                  qryOrders.field("PINCD").asString() + "?";
    box.icon = "fa fa-smile-o";
    box.style = "dark-orange";
    box.width = 380;
    web::ChoiceOptions choice;
    choice.buttons = {{"ОК", "", web::MessageResult::Ok},
                      {"ОТМЕНА", "", web::MessageResult::Cancel}};
    choice.closable = true;
    choice.escapeCloses = false;
    choice.draggable = true;
    choice.enterAnswers = true;
    choice.waitMask = "Processing";
    session().messageBox(box, choice, [this, id](web::MessageResult answer) {
        // Any other answer leaves the order in place.
        if (answer == web::MessageResult::Ok) {
            deleteOrder(id);
        }
    });
}

void Tframe_orders::deleteOrder(int id) {
    // The id is bound as a parameter, so the SQL text is the same for whichever order is deleted.
    auto& unisql = module_.setUnisql("delete from tb_orders where id=:p_id");
    unisql.setParameter("p_id", id);
    db::runWriteProtocol(module_.trWrite, {}, [&] { unisql.execute(module_.trWrite); });
    // The row leaves the grid through this re-read. An exception that escapes the write skips it.
    qryOrders.refresh();
}

void Tframe_orders::btnDeletedClick() {
    orders::showDeletedOrders(session());
}
