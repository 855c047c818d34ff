// Takes the quorvane toolbox out of the session (etc/quorvane.quit does the work).
// Usage: exec("path/to/unloader.sce", -1); loader.sce brings it back.
exec(get_absolute_file_path("unloader.sce") + "etc" + filesep() + "quorvane.quit", -1);
