// read_model for a toolbox built where the readers of model files cannot be: without
// pugixml and nlohmann-json. teg from tables works as everywhere; teg from a file says
// why it cannot read one.
#include <string>
#include <string_view>

#include <quorvane/errors.h>
#include <quorvane/teg.h>

namespace quorvane {

teg read_model(std::string_view path, model_format) {
    throw fichier_illisible(file_code::cannot_read,
                            "cannot read the file " + std::string(path) +
                                " (this toolbox was built without the readers of model files: "
                                "install pugixml and nlohmann-json, then the package again)");
}

}  // namespace quorvane
