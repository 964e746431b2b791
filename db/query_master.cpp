// Master–detail links between queries.

#include <algorithm>
#include <stdexcept>

#include "db/query.h"
#include "db/sql_text.h"

namespace db {

// The old link is removed first, so setting the same master twice does not list this query twice,
// and a null master simply detaches it. The query joins details_ last, after the length check, so
// a failed call leaves it with no master.
void Query::setMaster(Query* master, std::string masterFields, std::string detailFields) {
    if (masterLink_.master) {
        auto& list = masterLink_.master->details_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    masterLink_ = {};
    if (!master) {
        return;
    }
    masterLink_.master = master;
    masterLink_.masterFields = splitNames(masterFields);
    masterLink_.detailFields = splitNames(detailFields);
    if (masterLink_.masterFields.size() != masterLink_.detailFields.size()) {
        masterLink_ = {};
        throw std::invalid_argument("master and detail field lists differ in length");
    }
    master->details_.push_back(this);
}

void Query::notifyDetails() {
    if (controlsDisabled_ > 0) {
        return;
    }
    for (Query* detail : details_) {
        const MasterLink& link = detail->masterLink_;
        if (!active()) {
            detail->close();
            continue;
        }
        for (std::size_t i = 0; i < link.masterFields.size(); ++i) {
            const Value& key = field(link.masterFields[i]).value();
            const auto names = detail->parameterNames();
            // The detail field's name is tried first, then the master's. With master field ID and
            // detail field ORDER_ID, a query containing :ORDER_ID receives the master's ID; one
            // containing just :ID receives it too. With neither, no parameter is set.
            for (const auto& candidate : {link.detailFields[i], link.masterFields[i]}) {
                if (std::find(names.begin(), names.end(), upperName(candidate)) != names.end()) {
                    detail->setParameter(candidate, key);
                    break;
                }
            }
        }
        detail->close();
        detail->open();
    }
}

}  // namespace db
