// Builds the English help pages into ../../jar (needs a Scilab with its documentation
// tools, the full scilab package; scilab-cli does not have them).
tbx_build_help("quorvane", get_absolute_file_path("build_help.sce"));
