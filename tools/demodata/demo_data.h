#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace demodata {

// How much demo data to make.
struct DemoSize {
    int clients = 0;
    int orders = 0;
};

// The named sizes: "small" (150 clients, 3,000 orders), "medium" (600 / 20,000) and
// "large" (2,000 / 100,000). Unknown names give nothing.
std::optional<DemoSize> sizeByName(std::string_view name);

struct Region {
    int id = 0;
    std::string name;
};

struct Driver {
    int id = 0;
    std::string name;
    std::string phone;
    std::string carNumber;
    std::vector<int> regionIds;  // the regions the driver serves
};

struct Good {
    int id = 0;
    std::string name;
    std::string shortName;
    double price = 0;
    int bottles = 0;  // bottles per unit
};

struct Client {
    int id = 0;
    std::string name;
    int type = 1;  // TB_SETTINGS kind 2: 1 person, 2 company, 3 sole trader
    std::chrono::sys_days registered;
    std::string contract;  // unique
    std::string phone;
    std::string address;
    int goodId = 0;
    int driverId = 0;
    int regionId = 0;
    int interval = 1;  // TB_SETTINGS kind 3
    int plannedBottles = 0;
};

struct Order {
    int id = 0;
    std::string number;  // "000000003_3": the creator's count of orders that day, month
    std::chrono::sys_days date;
    int clientIndex = 0;  // into DemoData::clients
    int delivered = 0;
    int returned = 0;
    int paid = 0;
    double price = 0;
    int paymentType = 1;  // 1 cash, 2 card terminal, 3 bank transfer, 4 bonus
    int source = 1;       // 1 phone, 2 web site, 3 other
    bool deliveredFlag = false;
    std::string remark;
    int createdBy = 1;
};

// A client's standing deliveries (TB_SCHEDULES), and its pause when it has one.
struct Schedule {
    int id = 0;
    int clientIndex = 0;  // into DemoData::clients
    int ruleKind = 1;     // 1 weekly, 2 every n weeks, 4 monthly on a day
    int weekdays = 0;     // bit 0 Monday ... bit 6 Sunday
    int everyN = 1;
    std::chrono::sys_days anchor;
    int monthDay = 1;
    int bottles = 1;
    int paymentType = 1;
    bool paused = false;
    std::chrono::sys_days pausedFrom;
    std::optional<std::chrono::sys_days> pausedUntil;  // none: until further notice
    std::string pauseReason;
};

// A consistent set of Russian demo records: every client has a region served by a driver,
// orders lie within the year before `today` (plus the next two days) with at most one
// order per client and date. The same seed gives the same data.
struct DemoData {
    std::vector<Region> regions;
    std::vector<Driver> drivers;
    std::vector<Good> goods;
    std::vector<Client> clients;
    std::vector<Order> orders;
    std::vector<Schedule> schedules;  // every client but those delivered "по звонку"
};

DemoData generate(const DemoSize& size, std::chrono::sys_days today, std::uint32_t seed = 2024);

}  // namespace demodata
