/*
 * Adds the process-state check to this program's listeners during static initialisation.
 */
#include "process_state.h"

namespace {
const bool kChecked = (ProcessStateCheck::Install(), true);
}
