#include "driver/start_settings.h"

#include "platform/code_page.h"

namespace rz::driver {

run::RunSettings settings_of(const Options& o) {
  run::RunSettings s;
  s.unattended = o.unattended;
  if (o.control_dir) s.control_dir = platform::utf8_to_cp852(*o.control_dir);
  if (o.empty_invoices) s.empty_invoices = *o.empty_invoices ? 'I' : 'N';
  if (o.mark) s.mark = *o.mark ? 'I' : 'N';
  if (o.log_dir) s.log_dir = platform::utf8_to_cp852(*o.log_dir);
  return s;
}

Work work_of(const Options& o) {
  if (!o.undo) return Work::prepare;
  return o.dry_run ? Work::undo_trial : Work::undo;
}

}  // namespace rz::driver
