#ifndef qarn_Messages_h
#define qarn_Messages_h

#include <mex.h>

#include <stdexcept>
#include <string>

// The words of the viewers' errors: each says what was expected and what
// was given, with the given value as the host would print it.
namespace qarn
{
// An error that a check decided: the host's error "<module>:<reason>".
// RunGateway raises it once everything the call held has been released.
class CallFailure : public std::runtime_error
{
public:
  CallFailure(const std::string& id, const std::string& message);
  const std::string Id;
};

// Ends the call with "<module>:<reason>" and `message`.
[[noreturn]] void Fail(const char* module, const char* reason, const std::string& message);

// "4x5x0" for the dimensions of an array.
std::string SizeOf(const mxArray* array);

// A value as the host prints it: NaN, Inf, -Inf, or %g.
std::string ValueText(double value);

// What was given in place of a real numeric scalar.
std::string TypeText(const mxArray* value);

// An option's value as a message shows it: the text, a few numbers, or what
// kind of value it is.
std::string OptionValueText(const mxArray* value);
}

#endif
