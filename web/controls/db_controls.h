#pragma once

#include "web/controls/choice_inputs.h"
#include "web/controls/combo_inputs.h"
#include "web/controls/text_inputs.h"

namespace web {

// Data-aware controls: constructed with (parent, data source, field name), they show the
// field of the source's current row and write user input back into the row buffer.
using DBEdit = DataBound<TextEdit>;
using DBMemo = DataBound<Memo>;
using DBNumberEdit = DataBound<NumberEdit>;
using DBFormattedNumberEdit = DataBound<FormattedNumberEdit>;
using DBDateEdit = DataBound<DateEdit>;
using DBCheckBox = DataBound<CheckBox>;
using DBRadioGroup = DataBound<RadioGroup>;
using DBLookupComboBox = DataBound<LookupComboBox>;

}  // namespace web
