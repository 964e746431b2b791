#pragma once

#include "web/controls/basic.h"
#include "web/controls/form.h"

namespace shell {

// The home screen: three titled panels with body captions and no data.
class Tframe_dashboard : public web::Frame {
public:
    explicit Tframe_dashboard(web::Component& parent);

    web::Panel& UniPanel1;
    web::Panel& UniPanel2;  // north
    web::Panel& UniPanel3;  // west
    web::Panel& UniPanel4;  // centre
};

}  // namespace shell
