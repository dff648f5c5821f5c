// Info and error lines, to standard error and to whoever listens (automation).
//
// Listeners get each line exactly as written, rich-text mark-up included
// (<color=#005aff>…</color>): the host-call lines are part of the recorded
// log and are checked letter for letter. The terminal shows the line for a
// person: local time, level, and the text without the mark-up.
#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace racer {

enum class LogLevel { Info, Error };

namespace Log {
void Info(std::string_view text);
void Error(std::string_view text);
void Write(LogLevel level, std::string_view text);
// Listeners get every line; returns an id for RemoveListener.
int AddListener(std::function<void(LogLevel, const std::string&)> f);
void RemoveListener(int id);
// Standard error output can be silenced (tests keep it quiet).
void SetStderr(bool on);

// The text without rich-text tags (color, b, i, size), trimmed where a tag
// leaves spaces at an end. Anything else between angle brackets stays.
std::string StripMarkup(std::string_view text);
// What the terminal shows for a line: "10:02:03.120 info  text".
std::string TerminalLine(LogLevel level, std::string_view text, std::chrono::system_clock::time_point when);
}  // namespace Log

// Runs f; a GameError or any other exception is logged as an error line
// naming `where`, and the caller goes on. This is the one boundary at which a
// failing handler ends: button handlers, frame steps, sequence steps, tween
// callbacks and host messages all run inside it.
bool Guarded(std::string_view where, const std::function<void()>& f);
// The same for one step of a component class ("Spinner", "Update" logs as
// "Spinner.Update"). The label is put together only when the step fails:
// frame steps run for every behaviour in every frame.
bool Guarded(std::string_view cls, std::string_view step, const std::function<void()>& f);

}  // namespace racer
