// Must not compile: CP932 has no code for the euro sign.
#include "platform/text/cp932_literal.h"

const char* text = "100 €"_cp932;
