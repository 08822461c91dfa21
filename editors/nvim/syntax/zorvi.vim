" Zorvi syntax colouring for Vim and Neovim, without the language server (Neovim before 0.9 has no
" semantic tokens). It follows the TextMate grammar of editors/vscode: the same constructs, and a
" group for each marker apart from each construct's content.
if exists('b:current_syntax')
  finish
endif

let s:cpo_save = &cpo
set cpo&vim

" A run of text: a '~' inside it is text, so only a '~' that starts a token (at the start of a
" line or after a marker) opens a list item. Runs take the colour of whatever holds them.
let s:run = '[^\n\r#$%()*<>\[\]_~][^\n\r#$%()*<>\[\]_]*'
" The text of code: a run that does not start with '3', since '<3' is a heading marker.
let s:code = '[^\n\r#$%()*<>\[\]_~3][^\n\r#$%()*<>\[\]_]*'
execute 'syn match zorviText /' . s:run . '/ transparent contains=NONE'

syn cluster zorviInline contains=zorviText,zorviListItem,zorviCode,zorviLink,zorviImage,zorviBold,zorviItalic
syn cluster zorviInBold contains=zorviText,zorviListItem,zorviCode,zorviLink,zorviImage,zorviItalic
syn cluster zorviInItalic contains=zorviText,zorviListItem,zorviCode,zorviLink,zorviImage,zorviBold

" '#' to the end of the line; inside a heading, a list item or a span it is an error.
syn region zorviComment matchgroup=zorviCommentMarker start=/#/ end=/$/ oneline

" A token that is an error inside a heading, a list item or a span ends it, so that the next line
" starts afresh, as the parser resumes there: a comment, a heading marker, a bracket, '$' or '%'
" outside an image or link, a '<' that starts no code, a '>' that starts no image or link.
let s:error = '\ze\%([#$%()\[\]]\|<\%(' . s:code . '>\)\@!\|>\%(([$%]\[\)\@!\)'

" One or more '<3' start a heading, also in the middle of a paragraph's line. It ends with its
" line, or with the next one when a list item inside it took the line break.
execute 'syn region zorviHeading matchgroup=zorviHeadingMarker start=/\%(<3\)\+/ end=/$\|' . s:error . '/ contains=@zorviInline'

" A list item takes its line break, so whatever holds it goes on with the next line.
execute 'syn region zorviListItem matchgroup=zorviListMarker start=/\~/ matchgroup=NONE end=/\n\|' . s:error . '/ contains=@zorviInline'

" A span ends at its marker; one still open at the end of its line is an error there, or runs to
" the end of the document on its last line. The closing marker is an item of its own that
" follows the region: a region whose end match reaches the end of a line would keep the heading
" or list item around it from ending there.
execute 'syn region zorviBold matchgroup=zorviBoldMarker start=/_/ matchgroup=NONE end=/\ze_\|$\|' . s:error . '/'
      \ . ' contains=@zorviInBold nextgroup=zorviBoldClose'
syn match zorviBoldClose /_/ contained
execute 'syn region zorviItalic matchgroup=zorviItalicMarker start=/\*/ matchgroup=NONE end=/\ze\*\|$\|' . s:error . '/'
      \ . ' contains=@zorviInItalic nextgroup=zorviItalicClose'
syn match zorviItalicClose /\*/ contained

" '<' text '>': '<3' is a heading marker and a '~' after '<' opens a list item, so neither
" starts code.
execute 'syn match zorviCode /<' . s:code . '>/ contains=zorviCodeDelimiter'
syn match zorviCodeDelimiter /[<>]/ contained

" >(%[alt][text][href])< and >($[alt][source])<; a '<3' right after one is a heading marker, so it
" is not closed. The fields are runs of text, which hold none of the punctuation.
execute 'syn match zorviLink />(%\[' . s:run . '\]\[' . s:run . '\]\[' . s:run . '\])<3\@!/'
      \ . ' contains=zorviLinkDelimiter,zorviLinkAlt,zorviLinkText,zorviLinkHref'
execute 'syn match zorviImage />(\$\[' . s:run . '\]\[' . s:run . '\])<3\@!/'
      \ . ' contains=zorviImageDelimiter,zorviImageAlt,zorviImageSource'
syn match zorviLinkDelimiter /[>()%\[\]<]/ contained
syn match zorviImageDelimiter /[>()$\[\]<]/ contained
execute 'syn match zorviLinkAlt /\%(%\[\)\@<=' . s:run . '/ contained'
execute 'syn match zorviLinkText /\%(\]\[\)\@<=' . s:run . '\ze\]\[/ contained'
execute 'syn match zorviLinkHref /\%(\]\[\)\@<=' . s:run . '\ze\])/ contained'
execute 'syn match zorviImageAlt /\%(\$\[\)\@<=' . s:run . '/ contained'
execute 'syn match zorviImageSource /\%(\]\[\)\@<=' . s:run . '\ze\])/ contained'
unlet s:run s:code s:error

" A heading can go on past a line that ends in a nested list item; a few lines back is enough to
" find where a statement starts.
syn sync minlines=50

hi def link zorviCommentMarker Comment
hi def link zorviComment Comment
hi def link zorviHeadingMarker Delimiter
hi def link zorviHeading Title
hi def link zorviListMarker Statement
hi def zorviBold term=bold cterm=bold gui=bold
hi def link zorviBoldMarker Delimiter
hi def link zorviBoldClose zorviBoldMarker
hi def zorviItalic term=italic cterm=italic gui=italic
hi def link zorviItalicMarker Delimiter
hi def link zorviItalicClose zorviItalicMarker
hi def link zorviCode String
hi def link zorviCodeDelimiter Delimiter
hi def link zorviLinkDelimiter Delimiter
hi def link zorviLinkAlt String
hi def link zorviLinkText Identifier
hi def link zorviLinkHref Underlined
hi def link zorviImageDelimiter Delimiter
hi def link zorviImageAlt String
hi def link zorviImageSource Underlined

let b:current_syntax = 'zorvi'

let &cpo = s:cpo_save
unlet s:cpo_save
