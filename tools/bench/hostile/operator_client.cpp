#include "tools/bench/hostile/operator_client.h"

#include <chrono>
#include <stdexcept>

#include "tools/bench/hostile/sign_in.h"

namespace bench {

namespace json = boost::json;

namespace {

// The properties `op` creates or changes on component `id`; null for other operations.
const json::object* propsOf(const json::value& op, const std::string& id) {
    const auto& object = op.as_object();
    const auto* target = object.if_contains("id");
    const auto* props = object.if_contains("props");
    if (target == nullptr || props == nullptr || *target != id.c_str()) {
        return nullptr;
    }
    return &props->as_object();
}

// The position of `caption` in the items of the menu created as `menu` in `ops`.
int menuItem(const json::array& ops, const std::string& menu, const std::string& caption) {
    const std::string id = BrowserClient::idOf(ops, menu);
    for (const auto& op : ops) {
        const auto* props = propsOf(op, id);
        if (props == nullptr) {
            continue;
        }
        if (const auto* items = props->if_contains("items")) {
            const auto& list = items->as_array();
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (list[i].at("caption") == caption.c_str()) {
                    return static_cast<int>(i);
                }
            }
        }
    }
    throw std::runtime_error("no menu item " + caption);
}

// The grid's page count from the last page it was sent in `ops`.
int pageCount(const json::array& ops, const std::string& grid) {
    int count = 1;
    for (const auto& op : ops) {
        if (const auto* props = propsOf(op, grid)) {
            if (const auto* page = props->if_contains("page")) {
                count = static_cast<int>(page->at("count").to_number<std::int64_t>());
            }
        }
    }
    return count;
}

void append(json::array& all, const json::array& ops) {
    all.insert(all.end(), ops.begin(), ops.end());
}

}  // namespace

OperatorClient::OperatorClient(std::uint16_t port, const std::string& password,
                               const std::string& source)
    : client_(port, source) {
    LoginForm form(client_);
    auto signIn = form.submit("admin", password);
    if (!signIn.signedIn) {
        throw std::runtime_error("the operator could not sign in");
    }
    json::array ops = std::move(signIn.ops);
    const std::string menu = BrowserClient::idOf(ops, "UniTreeMenu_left");
    append(ops,
           client_.send(menu, "select", {{"item", menuItem(ops, "UniTreeMenu_left", "Заказы")}}));
    grid_ = BrowserClient::idOf(ops, "grdorders");
    search_ = BrowserClient::idOf(ops, "undtSearch");
    download_ = BrowserClient::idOf(ops, "btn:Скачать в Excel");
    edit_ = BrowserClient::idOf(ops, "btn:Редактировать");
    if (grid_.empty()) {
        throw std::runtime_error("the orders register did not open");
    }
    append(ops, client_.send(grid_, "layout", {{"text", ""}}));
    pages_ = pageCount(ops, grid_);
}

double OperatorClient::turnPage() {
    page_ = (page_ + 1) % pages_;
    const auto start = std::chrono::steady_clock::now();
    client_.send(grid_, "page", {{"page", page_}});
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

void OperatorClient::search(const std::string& text) {
    client_.send(search_, "value", {{"value", text}});
}

std::string OperatorClient::downloadOrders() {
    const auto offer = client_.send(download_, "click");
    std::string box;
    for (const auto& op : offer) {
        if (op.at("op") == "message") {
            box = json::serialize(op.at("id"));
        }
    }
    // The box's second button: the orders workbook.
    const auto ops =
        client_.send("session", "dialog", {{"id", json::parse(box)}, {"result", "cancel"}});
    for (const auto& op : ops) {
        if (op.at("op") == "download") {
            return std::string(op.at("url").as_string());
        }
    }
    throw std::runtime_error("the orders workbook was not offered");
}

void OperatorClient::editOrder(const std::string& remark, int bottles) {
    const auto editor = client_.send(edit_, "click");
    const std::string remarkBox = BrowserClient::idOf(editor, "undbmREMARK");
    const std::string bottlesBox = BrowserClient::idOf(editor, "undbnmbrdtDQTY");
    const std::string save = BrowserClient::idOf(editor, "UniThemeButton1");
    if (remarkBox.empty() || bottlesBox.empty() || save.empty()) {
        throw std::runtime_error("the order editor did not open");
    }
    client_.send(remarkBox, "value", {{"value", remark}});
    client_.send(bottlesBox, "value", {{"value", std::to_string(bottles)}});
    client_.send(save, "click");
}

}  // namespace bench
