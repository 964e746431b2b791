#pragma once

#include <array>
#include <string_view>

namespace dataview {

// The ways an order is paid (TB_ORDERS.TYPE_PAYMENT), by number, named as every screen, the
// driver's page and the history name them; the database's PAYMENT_NAME spells the same.
struct PaymentType {
    int code;
    std::string_view name;
};

inline constexpr std::array kPaymentTypes = {PaymentType{1, "Наличной"}, PaymentType{2, "Терминал"},
                                             PaymentType{3, "Перечесление"},
                                             PaymentType{4, "Бонус"}};

// The name of payment type `code`; empty for none or an unknown number.
constexpr std::string_view paymentName(int code) {
    for (const PaymentType& type : kPaymentTypes) {
        if (type.code == code) {
            return type.name;
        }
    }
    return {};
}

}  // namespace dataview
