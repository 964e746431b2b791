/*
 * Picks the orders view of a web session: a resolver kept for the whole process decides when set,
 * otherwise the session's own data is asked.
 */
#include "orders/orders_session.h"

namespace orders {

namespace {

OrdersSessionResolver& resolver() {
    static OrdersSessionResolver instance;
    return instance;
}

}  // namespace

void setOrdersSessionResolver(OrdersSessionResolver resolver_) {
    resolver() = std::move(resolver_);
}

OrdersSession& ordersSession(web::Session& session) {
    if (resolver()) {
        return resolver()(session);
    }
    return session.data<OrdersSession>();
}

}  // namespace orders
