# Fuzz targets: fuzz_<name>.cpp, seed corpus tests/fuzz-corpus/<name>/.
set(VELKIN_FUZZ_TARGETS
    task_payload list_payload folder_payload
    cache_document
    realtime_message
    row_list account_answer error_answer
    loopback_request)
