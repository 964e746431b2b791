/*
 * Builds an empty list screen and gives it its component name.
 */
#include "shell/u_patientlist.h"

namespace shell {

Tframe_patients::Tframe_patients(web::Component& parent) : EmptyListFrame(parent) {
    setName("Tframe_patients");
}

}  // namespace shell
