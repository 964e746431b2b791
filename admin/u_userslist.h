#pragma once

#include "dataview/reference_list_frame.h"

// The users register: who may sign in, with the role of each.
class Tframe_users : public dataview::ReferenceListFrame {
public:
    explicit Tframe_users(web::Component& owner);

    // Lifts the hold failed sign-ins put on the selected user's login.
    web::Button& btnLiftSignInHold;

private:
    void openEditor(std::optional<int> id) override;
    void btnLiftSignInHoldClick();
};
