// Placeholder bodies: the bridge is being written.
#include "game_shell/script/script_basis.h"

s_script_basis::s_script_basis() = default;
s_script_basis::~s_script_basis() = default;
int s_script_basis::bind_module(const char*) { return 0; }
void s_script_basis::call_on_create() {}
void s_script_basis::dispatch_event(int, e_gui::t_s_obj*) {}
void s_script_basis::release() {}
