// The puzzle maker's library; its screens are still to come.
namespace zw::maker {}
