/*
 * Builds a set of linked demo records in memory from a size, a date and a seed. One generator
 * object fills its data step by step: regions, drivers and goods come first, clients refer to them
 * by id, and orders and schedules refer to clients by index. The random choices come from one
 * shared engine, so adding, removing or reordering a draw changes what is generated after it.
 * Dates are offsets from the given day.
 */
#include "tools/demodata/demo_data.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <random>

namespace demodata {

namespace {

using namespace std::string_view_literals;

// makeRegions() takes names from the front and needs up to 16 of them; a shorter list would be
// read past its end.
constexpr std::array kRegionNames = {
    "Центральный"sv,  "Северный"sv,        "Южный"sv,          "Ленинский"sv,
    "Октябрьский"sv,  "Советский"sv,       "Кировский"sv,      "Заречный"sv,
    "Промышленный"sv, "Железнодорожный"sv, "Московский"sv,     "Первомайский"sv,
    "Пригородный"sv,  "мкр. Солнечный"sv,  "мкр. Берёзовый"sv, "Нагорный"sv};

// Surnames in their masculine form; feminine forms add "а" (all end in a consonant).
constexpr std::array kSurnames = {
    "Иванов"sv,   "Смирнов"sv,  "Кузнецов"sv, "Попов"sv,   "Васильев"sv, "Петров"sv,
    "Соколов"sv,  "Михайлов"sv, "Новиков"sv,  "Фёдоров"sv, "Морозов"sv,  "Волков"sv,
    "Алексеев"sv, "Лебедев"sv,  "Семёнов"sv,  "Егоров"sv,  "Павлов"sv,   "Козлов"sv,
    "Степанов"sv, "Николаев"sv, "Орлов"sv,    "Андреев"sv, "Макаров"sv,  "Никитин"sv,
    "Захаров"sv,  "Зайцев"sv,   "Соловьёв"sv, "Борисов"sv, "Яковлев"sv,  "Григорьев"sv};
constexpr std::array kMaleNames = {"Александр"sv, "Сергей"sv, "Дмитрий"sv, "Андрей"sv,
                                   "Алексей"sv,   "Михаил"sv, "Иван"sv,    "Николай"sv,
                                   "Владимир"sv,  "Павел"sv,  "Артём"sv,   "Олег"sv};
constexpr std::array kFemaleNames = {"Елена"sv, "Ольга"sv,    "Наталья"sv,   "Татьяна"sv,
                                     "Ирина"sv, "Светлана"sv, "Анна"sv,      "Мария"sv,
                                     "Юлия"sv,  "Марина"sv,   "Екатерина"sv, "Людмила"sv};
// Patronymic stems: masculine adds "ич", feminine "на".
constexpr std::array kPatronymicStems = {"Александрович"sv, "Сергеевич"sv, "Дмитриевич"sv,
                                         "Андреевич"sv,     "Иванович"sv,  "Николаевич"sv,
                                         "Владимирович"sv,  "Петрович"sv,  "Викторович"sv};
constexpr std::array kCompanyWords = {"Альфа"sv,
                                      "Вектор"sv,
                                      "Гранит"sv,
                                      "Меридиан"sv,
                                      "Стройсервис"sv,
                                      "Техноком"sv,
                                      "Северсталь-Сервис"sv,
                                      "Надежда"sv,
                                      "Горизонт"sv,
                                      "Профит"sv,
                                      "Уют"sv,
                                      "Партнёр"sv,
                                      "Сибирь"sv,
                                      "Лидер"sv,
                                      "Арсенал"sv,
                                      "Фортуна"sv};
// The repeated entry is a weight: an even pick gives "ООО" in three cases of five and the other
// two in one each.
constexpr std::array kCompanyKinds = {"ООО"sv, "ООО"sv, "ООО"sv, "АО"sv, "ЗАО"sv};
constexpr std::array kStreets = {
    "ул. Ленина"sv,     "ул. Мира"sv,        "ул. Советская"sv,     "ул. Гагарина"sv,
    "пр-т Победы"sv,    "ул. Молодёжная"sv,  "ул. Садовая"sv,       "ул. Школьная"sv,
    "ул. Строителей"sv, "ул. Пушкина"sv,     "пр-т Ленинский"sv,    "ул. Кирова"sv,
    "ул. Набережная"sv, "ул. 8 Марта"sv,     "ул. Чехова"sv,        "ул. Лесная"sv,
    "ул. Заводская"sv,  "ул. Космонавтов"sv, "ул. Комсомольская"sv, "пер. Почтовый"sv};
constexpr std::array kRemarks = {"Позвонить за час до приезда"sv,
                                 "Домофон не работает, звонить"sv,
                                 "Оставить у охраны"sv,
                                 "После 14:00"sv,
                                 "До обеда"sv,
                                 "Подъезд со двора"sv,
                                 "Забрать пустую тару"sv,
                                 "Офис на 3 этаже, без лифта"sv,
                                 "Оплата переводом"sv,
                                 "Не звонить, написать в мессенджер"sv};
// The Cyrillic letters that have a Latin look-alike, the ones used on Russian number plates.
constexpr std::array kCarLetters = {"А"sv, "В"sv, "Е"sv, "К"sv, "М"sv, "Н"sv,
                                    "О"sv, "Р"sv, "С"sv, "Т"sv, "У"sv, "Х"sv};

// Also the least age of a client's registration, in makeClients(), so no order is dated before its
// client was registered.
constexpr int kDaysBack = 365;
constexpr int kDaysAhead = 2;  // orders already taken for the next days

// Good for one run: run() moves the finished data out of the object.
class Generator {
public:
    Generator(const DemoSize& size, std::chrono::sys_days today, std::uint32_t seed)
        : size_(size), today_(today), random_(seed) {}

    // The order matters: drivers are derived from the number of regions, clients need the regions,
    // and orders need both clients and goods.
    DemoData run() {
        makeRegions();
        makeDrivers();
        makeGoods();
        makeClients();
        makeOrders();
        makeSchedules();
        // data_ is a member, so without std::move the whole set would be copied.
        return std::move(data_);
    }

private:
    // The list must not be empty, as the range would then be 0 to -1. The view points into the
    // constant tables above and stays valid.
    template <typename List>
    std::string_view pick(const List& list) {
        return list[uniform(0, static_cast<int>(list.size()) - 1)];
    }
    // Both ends are included, and low must not exceed high.
    int uniform(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random_);
    }
    bool chance(double probability) { return std::bernoulli_distribution(probability)(random_); }

    // The stems table holds full masculine forms. The feminine one drops the last two letters,
    // measured in bytes because Cyrillic takes two bytes a letter in UTF-8: "Иванович" becomes
    // "Иванов" and then "Ивановна".
    std::string personName(bool female) {
        const std::string_view stem = pick(kPatronymicStems);
        std::string patronymic(stem);
        if (female) {
            patronymic =
                patronymic.substr(0, patronymic.size() - std::string_view("ич").size()) + "на";
        }
        return fmt::format("{}{} {} {}", pick(kSurnames), female ? "а" : "",
                           female ? pick(kFemaleNames) : pick(kMaleNames), patronymic);
    }

    // Zero padding keeps the length fixed: 7, 42, 5 and 90 give "+7 (907) 042-05-90". Numbers are
    // not checked for repeats.
    std::string phone() {
        return fmt::format("+7 (9{:02}) {:03}-{:02}-{:02}", uniform(0, 99), uniform(0, 999),
                           uniform(0, 99), uniform(0, 99));
    }

    // Both counts are even, so the regions divide into pairs for the drivers: 12 regions make 6
    // drivers, and 16, from 1000 clients on, make 8. Ids run from 1 without gaps, which
    // driverOfRegion() relies on.
    void makeRegions() {
        const int count = size_.clients >= 1000 ? 16 : 12;
        for (int i = 0; i < count; ++i) {
            data_.regions.push_back({i + 1, std::string(kRegionNames[i])});
        }
    }

    // Two regions per driver, in region order.
    void makeDrivers() {
        const int count = static_cast<int>(data_.regions.size()) / 2;
        for (int i = 0; i < count; ++i) {
            Driver driver;
            driver.id = i + 1;
            driver.name = personName(false);
            driver.phone = phone();
            driver.carNumber =
                fmt::format("{}{:03}{}{} {}", pick(kCarLetters), uniform(1, 999), pick(kCarLetters),
                            pick(kCarLetters), chance(0.5) ? 77 : 150);
            // The driver with id 3 (i = 2) gets regions 5 and 6. driverOfRegion() is the inverse
            // and must change together with this.
            driver.regionIds = {2 * i + 1, 2 * i + 2};
            data_.drivers.push_back(std::move(driver));
        }
    }

    // Each id must equal the position plus one, because addOrder() finds a good by goodId - 1.
    // Clients are given goods 1 to 4 only.
    void makeGoods() {
        data_.goods = {
            {1, "Вода питьевая 19 л", "Вода 19 л", 150, 1},
            {2, "Вода питьевая 19 л (премиум)", "Вода 19 л П", 190, 1},
            {3, "Вода питьевая 5 л", "Вода 5 л", 90, 1},
            {4, "Вода питьевая 1,5 л (упаковка 6 шт.)", "Вода 1,5 л x6", 240, 6},
            {5, "Помпа механическая", "Помпа", 450, 0},
            {6, "Аренда кулера (месяц)", "Аренда кулера", 300, 0},
            {7, "Санитарная обработка кулера", "Санобработка", 700, 0},
        };
    }

    // Integer division undoes the pairing: regions 5 and 6 give 6 / 2 and 7 / 2, both 3.
    int driverOfRegion(int regionId) const { return (regionId + 1) / 2; }

    void makeClients() {
        for (int i = 0; i < size_.clients; ++i) {
            Client client;
            client.id = i + 1;
            // Of ten equal chances, six make a person, three a company and one a sole trader.
            const int kind = uniform(1, 10);
            if (kind <= 6) {
                client.type = 1;
                client.name = personName(chance(0.5));
            } else if (kind <= 9) {
                client.type = 2;
                client.name = fmt::format("{} «{}»", pick(kCompanyKinds), pick(kCompanyWords));
            } else {
                client.type = 3;
                client.name = "ИП " + personName(chance(0.5));
            }
            // One to three years ago; the lower limit is the day of the earliest possible order.
            client.registered = today_ - std::chrono::days(uniform(kDaysBack, 3 * kDaysBack));
            const auto year = std::chrono::year_month_day(client.registered).year();
            // The client id makes the contract unique, whatever the year: client 42 registered in
            // 2023 gets "2023/00042".
            client.contract = fmt::format("{}/{:05}", static_cast<int>(year), client.id);
            client.phone = phone();
            client.address = fmt::format("{}, д. {}", pick(kStreets), uniform(1, 120));
            if (client.type == 1) {
                client.address += fmt::format(", кв. {}", uniform(1, 240));
            } else {
                client.address += fmt::format(", офис {}", uniform(1, 40));
            }
            client.regionId = uniform(1, static_cast<int>(data_.regions.size()));
            client.driverId = driverOfRegion(client.regionId);
            // Four clients in five take the first good; the rest are spread evenly over goods 2 to
            // 4.
            client.goodId = chance(0.8) ? 1 : uniform(2, 4);
            client.interval = uniform(1, 4);
            data_.clients.push_back(std::move(client));
        }
    }

    // A schedule that follows each client's delivery interval: weekly on one working day,
    // fortnightly from the registration, monthly on a day (some on the 31st, which short
    // months move to their last day); "по звонку" clients get none. A few are paused: for a
    // holiday until next week, or until further notice. Made from the clients alone, so the
    // earlier data stays as the seed made it.
    void makeSchedules() {
        for (std::size_t c = 0; c < data_.clients.size(); ++c) {
            const Client& client = data_.clients[c];
            Schedule schedule;
            // Counted from the schedules already stored, so ids have no gaps where clients were
            // skipped.
            schedule.id = static_cast<int>(data_.schedules.size()) + 1;
            schedule.clientIndex = static_cast<int>(c);
            // The remainder 0 to 5 selects Monday to Saturday: client 8 gives bit 2, Wednesday.
            // The Sunday bit is never set.
            schedule.weekdays = 1 << (client.id % 6);
            schedule.anchor = client.registered;
            schedule.bottles = 1 + client.id % 3;
            switch (client.interval) {
                case 1:
                    schedule.ruleKind = 1;
                    break;
                case 2:
                    schedule.ruleKind = 2;
                    schedule.everyN = 2;
                    break;
                case 3:
                    schedule.ruleKind = 4;
                    // Client 14 gets the 31st and client 30 gets day 3. The other branch yields 2
                    // to 28, days that each month has.
                    schedule.monthDay = client.id % 7 == 0 ? 31 : 1 + client.id % 28;
                    break;
                default:
                    // Continues the loop over clients, not just the switch, so the schedule begun
                    // here is dropped.
                    continue;
            }
            // The first test wins: client 660, divisible by both 20 and 33, gets the pause with an
            // end date.
            if (client.id % 20 == 0) {
                schedule.paused = true;
                schedule.pausedFrom = today_ - std::chrono::days(3);
                schedule.pausedUntil = today_ + std::chrono::days(7);
                schedule.pauseReason = "Отпуск";
            } else if (client.id % 33 == 0) {
                schedule.paused = true;
                schedule.pausedFrom = today_ - std::chrono::days(10);
                schedule.pauseReason = "Переезд";
            }
            data_.schedules.push_back(std::move(schedule));
        }
    }

    // Spreads the orders over the clients; each client gets distinct dates, so the rule of
    // one order per client and date holds.
    void makeOrders() {
        const int clientCount = static_cast<int>(data_.clients.size());
        // Without clients the divisions below would be by zero.
        if (clientCount == 0) {
            return;
        }
        const int dayCount = kDaysBack + kDaysAhead + 1;
        // A client can have one order a day over 368 days (365 back, today and 2 ahead), so a
        // larger request is cut: 1000 orders for 2 clients become 736. The cap also keeps each
        // client's share within the days array.
        const int orders = std::min(size_.orders, clientCount * dayCount);
        // The remainder goes to the first clients: 20000 orders for 600 clients are 33 each with
        // 200 left over, so the first 200 get 34.
        std::vector<int> perClient(clientCount, orders / clientCount);
        for (int i = 0; i < orders % clientCount; ++i) {
            ++perClient[i];
        }
        std::vector<int> days(dayCount);
        for (int c = 0; c < clientCount; ++c) {
            std::iota(days.begin(), days.end(), 0);
            // Each step swaps a random day from the part not yet used into position k, so the days
            // taken so far are distinct without shuffling the whole array.
            for (int k = 0; k < perClient[c]; ++k) {  // partial Fisher-Yates shuffle
                std::swap(days[k], days[uniform(k, dayCount - 1)]);
                // Offset 0 is 365 days ago, 365 is today and 367 is the day after tomorrow.
                addOrder(c, today_ - std::chrono::days(kDaysBack - days[k]));
            }
        }
        // Needs the complete list of orders, but not their sequence, since it only adds up totals
        // by client.
        planContracts();
        // Numbers and keys in date order, as they would have been entered.
        std::sort(data_.orders.begin(), data_.orders.end(), [](const Order& a, const Order& b) {
            return a.date != b.date ? a.date < b.date : a.clientIndex < b.clientIndex;
        });
        // Indexed by createdBy, so that value must stay between 0 and 3.
        std::vector<int> perCreator(4, 0);
        std::chrono::sys_days day{};
        for (std::size_t i = 0; i < data_.orders.size(); ++i) {
            Order& order = data_.orders[i];
            if (order.date != day) {
                day = order.date;
                std::fill(perCreator.begin(), perCreator.end(), 0);
            }
            order.id = static_cast<int>(i) + 1;
            const unsigned month = static_cast<unsigned>(std::chrono::year_month_day(day).month());
            // The count restarts each day, so the number is unique only together with the date:
            // the first orders of 1 and 2 March are both "000000001_3".
            order.number = fmt::format("{:09}_{}", ++perCreator[order.createdBy], month);
        }
    }

    // Contracts cover what was delivered plus a remainder, in tens; a few are overdrawn.
    void planContracts() {
        std::vector<int> delivered(data_.clients.size(), 0);
        for (const Order& order : data_.orders) {
            delivered[order.clientIndex] += order.delivered;
        }
        for (std::size_t c = 0; c < data_.clients.size(); ++c) {
            const int remainder = chance(0.05) ? -uniform(1, 9) : uniform(0, 60);
            // Adding 9 before the integer division rounds up to tens: 43 delivered plus 12 gives
            // 64, hence 60. With a remainder of -5, 43 gives 47 and then 40, less than was
            // delivered, while 48 gives 52 and then 50, which still covers it.
            data_.clients[c].plannedBottles = std::max(0, (delivered[c] + remainder + 9) / 10 * 10);
        }
    }

    // Only data_.orders grows here, so the references to the client and the good stay valid. The
    // draws depend on the client's type and on whether the date is today.
    void addOrder(int clientIndex, std::chrono::sys_days date) {
        const Client& client = data_.clients[clientIndex];
        const Good& good = data_.goods[client.goodId - 1];
        Order order;
        order.date = date;
        order.clientIndex = clientIndex;
        order.delivered = uniform(1, client.type == 1 ? 3 : 8);
        // Usually all bottles come back; otherwise from none to all of them, never more than were
        // delivered.
        order.returned = chance(0.85) ? order.delivered : uniform(0, order.delivered);
        const int payment = uniform(1, 100);
        // Of 100 chances, 85 pay for exactly what was delivered, 8 pay nothing and 7 pay for two
        // more.
        order.paid = payment <= 85 ? order.delivered : (payment <= 93 ? 0 : order.delivered + 2);
        order.price = good.price;
        if (client.type == 2) {
            order.paymentType = chance(0.8) ? 3 : 2;
        } else {
            const int kind = uniform(1, 100);
            // Persons and sole traders pay 60% in cash, 32% by card and 8% by bonus.
            order.paymentType = kind <= 60 ? 1 : (kind <= 92 ? 2 : 4);
        }
        // The second draw splits the remaining 40%, which makes 60% phone, 28% web site and 12%
        // other.
        order.source = uniform(1, 10) <= 6 ? 1 : (chance(0.7) ? 2 : 3);
        // Past orders are delivered, future ones are not, and today's are about half done, as in
        // the middle of a working day.
        order.deliveredFlag = date < today_ || (date == today_ && chance(0.5));
        if (chance(0.15)) {
            order.remark = std::string(pick(kRemarks));
        }
        order.createdBy = 1;
        data_.orders.push_back(std::move(order));
    }

    DemoSize size_;
    std::chrono::sys_days today_;
    std::mt19937 random_;
    DemoData data_;
};

}  // namespace

// The match is exact and case-sensitive; parseOptions() turns an empty result into a usage error.
std::optional<DemoSize> sizeByName(std::string_view name) {
    if (name == "small") {
        return DemoSize{150, 3000};
    }
    if (name == "medium") {
        return DemoSize{600, 20000};
    }
    if (name == "large") {
        return DemoSize{2000, 100000};
    }
    return std::nullopt;
}

// A new Generator for each call, so calls share no random state. With zero clients the result
// still has regions, drivers and goods, but no orders or schedules.
DemoData generate(const DemoSize& size, std::chrono::sys_days today, std::uint32_t seed) {
    return Generator(size, today, seed).run();
}

}  // namespace demodata
