#pragma once
#include <ostream>
#include <string>

namespace hinatamado {

// The two arguments every Linux user tries first: exactly "--help" or
// exactly "--version" is answered on `out` and nothing else happens; every
// other argument is the unattended mode as always. True when answered.
bool AnswerInformationRequest(const std::string& argumentText, std::ostream& out);

}  // namespace hinatamado
