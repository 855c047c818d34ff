// Loads the quorvane toolbox: the qvne value type, smatrix, series, stargd, prcaus and the
// operators on qvne values.  Usage: exec("path/to/loader.sce", -1);
// Loading again in the same session is harmless; unloader.sce takes the toolbox out.
// This file links the module with the list of its functions; etc/quorvane.start does
// the rest (macros library, help, demos).
// Display, size, extraction a(i, j) and the insertions x(i, j) = a are macros (macros/) over
// the module's quorvane_p, quorvane_size, quorvane_e, quorvane_i_s and quorvane_i_qvne:
// Scilab keeps the message of an error raised under those overloads only when the
// overload is a macro, and the macros turn ':', '$' and boolean masks into positions.
// The module's %qvne_p, %qvne_size, %qvne_e, %qvne_i_s and %qvne_i_qvne (single cells)
// take over when a clear removes the macros.
quorvane_root_ = get_absolute_file_path("loader.sce");
quorvane_lib_ = quorvane_root_ + "lib" + filesep() + "quorvane_scilab" + getdynlibext();
if ~isfile(quorvane_lib_) then
    error(msprintf("quorvane: %s not found; build the toolbox first", quorvane_lib_));
end
quorvane_verbose_ = ilib_verbose();
ilib_verbose(0);
addinter(quorvane_lib_, "quorvane_scilab", ..
         ["%qvne_p"; "%qvne_size"; "%qvne_e"; "%qvne_i_s"; "%qvne_i_qvne";
          "%qvne_p_qvne"; "series"; "quorvane_p"; "%qvne_a_qvne"; "smatrix";
          "%qvne_c_qvne"; "%qvne_f_qvne"; "%qvne_m_qvne"; "%qvne_r_qvne";
          "%qvne_l_qvne"; "stargd"; "quorvane_e"; "%qvne_t"; "quorvane_i_s";
          "quorvane_i_qvne"; "prcaus"; "%qvne_o_qvne"; "%c_%qvne_p"; "quorvane_size";
          "%qvne_n_qvne"; "%qvne_1_qvne"; "%qvne_2_qvne"; "%qvne_3_qvne"; "%qvne_4_qvne";
          "%qvne_p_s"; "eyegd"; "seriesparts"; "%qvne_string"; "qvne2exp"; "%qvne_0";
          "teg"; "cycletime"; "dater"; "counter"; "slope"; "dates2series"; "simulate";
          "howard"; "critical"; "deadlock"; "quorvane_tegmodel"; "%qvnemodel_p";
          "transfer"]);
ilib_verbose(quorvane_verbose_);
exec(quorvane_root_ + "etc" + filesep() + "quorvane.start", -1);
clear quorvane_root_ quorvane_lib_ quorvane_verbose_;
