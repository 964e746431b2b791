/*
 * Builds an empty list screen and gives it its component name.
 */
#include "shell/u_kassa.h"

namespace shell {

Tframe_kassa::Tframe_kassa(web::Component& parent) : EmptyListFrame(parent) {
    setName("Tframe_kassa");
}

}  // namespace shell
