# bash completion for quillbundle-cli
_quillbundle_cli()
{
    local cur prev words cword
    _init_completion || return
    local commands="new show upgrade build inspect verify extract try help"
    if [[ $cword -eq 1 ]]; then
        COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
        return
    fi
    local command=${words[1]}
    case $prev in
        -o)
            if [[ $command == build ]]; then _filedir -d; else _filedir '@(QBS|qbs)'; fi
            return ;;
        --stub | --uninstaller)
            _filedir '@(dll|DLL|exe|EXE)'; return ;;
        --sign)
            _filedir '@(pfx|PFX|p12|P12)'; return ;;
        --sign-password-file)
            _filedir; return ;;
        --wizard-screenshots)
            _filedir -d; return ;;
        --level)
            COMPREPLY=($(compgen -W "1 2 3 4 5 6 7 8 9 10 11 12" -- "$cur")); return ;;
        --method)
            COMPREPLY=($(compgen -W "deflate solid" -- "$cur")); return ;;
        --timestamp | --dir | --timeout)
            return ;;
    esac
    case $command in
        help)
            COMPREPLY=($(compgen -W "$commands" -- "$cur")) ;;
        new)
            COMPREPLY=($(compgen -W "-o --help" -- "$cur")) ;;
        show | upgrade)
            if [[ $cur == -* ]]; then COMPREPLY=($(compgen -W "-o --help" -- "$cur")); else _filedir '@(QBS|qbs|QBI|qbi)'; fi ;;
        build)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "-o --stub --uninstaller --method --level --sign --sign-password-file --timestamp --json --help" -- "$cur"))
            else
                _filedir '@(QBS|qbs)'
            fi ;;
        inspect | verify)
            if [[ $cur == -* ]]; then COMPREPLY=($(compgen -W "--json --help" -- "$cur")); else _filedir '@(exe|EXE)'; fi ;;
        extract)
            if [[ $cword -eq 2 ]]; then _filedir '@(exe|EXE)'; else _filedir -d; fi ;;
        try)
            if [[ $cur == -* ]]; then COMPREPLY=($(compgen -W "--dir --keep --timeout --wizard-screenshots --json --help" -- "$cur")); else _filedir '@(exe|EXE)'; fi ;;
    esac
}
complete -F _quillbundle_cli quillbundle-cli
